/*
 * Gives fuzz targets one temporary folder per process and a one-time setup, both held in
 * function-local statics that the first call initializes.
 */
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "tools/fuzz/FuzzTarget.h"

namespace fuzz {
namespace {

struct Scratch {
    std::filesystem::path path;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "parasol-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, hence the writable buffer.
        if (char* made = ::mkdtemp(pattern.data())) path = made;
    }
    ~Scratch() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::filesystem::path& ScratchDir() {
    static Scratch scratch;
    return scratch.path;
}

std::filesystem::path WriteScratch(const std::string& relative, const std::string& text) {
    std::filesystem::path file = ScratchDir() / relative;
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // caller opens the path.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file;
}

void SetUpOnce(void (*registerTypes)()) {
    // Only the first call's registerTypes runs; one passed later is ignored.
    static bool done = [registerTypes] {
        engine::Log::SetConsoleEnabled(false);
        if (registerTypes) registerTypes();
        return true;
    }();
    (void)done;
}

}  // namespace fuzz
