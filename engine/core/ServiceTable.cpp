/*
 * Hands out slot numbers shared by every ServiceTable in the process and words the error for a
 * missing service.
 */
#include "engine/core/ServiceTable.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

size_t ServiceTable::NextId() {
    static size_t next = 0;
    return next++;
}

std::string ServiceTable::MissingMessage(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so std::free has to release it.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return std::string("this World has no ") + (status == 0 && readable ? readable.get() : type.name());
}

}  // namespace engine
