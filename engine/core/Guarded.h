#pragma once

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

/// Runs outside code — a behaviour's step, an event handler, a routine or its wait condition, a
/// main-thread delivery, a contact callback, a simulated service's callback — so that whatever it
/// throws, standard exception or not, is logged as "<what> failed[: reason]" with its context and
/// the caller goes on. Answers false when the call threw.
template <class F>
bool Guarded(const std::string& what, const Object* context, F&& call) noexcept {
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        Log::Error(what + " failed: " + error.what(), context);
    } catch (...) {
        Log::Error(what + " failed", context);
    }
    return false;
}

}  // namespace engine
