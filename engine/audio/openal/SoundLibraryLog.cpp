#include "engine/audio/openal/SoundLibraryLog.h"

#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace engine {
namespace {

#ifndef __EMSCRIPTEN__
// ALSA's snd_lib_error_handler_t, declared here so the build needs no ALSA headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* format, ...);

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft loads ALSA at run time; the handler set here is the one that library instance uses.
void QuietAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) return;  // no ALSA on this machine: nothing to quiet
    auto setHandler = reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(&DropAlsaMessage);
    // Kept loaded: the handler must outlive every later use of the library.
}
#endif

}  // namespace

void SoundLibraryLog::Quiet() {
    static bool done = false;
    if (done) return;
    done = true;
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    setenv("ALSOFT_LOGLEVEL", "0", 0);  // read by OpenAL Soft when it first initialises
#ifndef __EMSCRIPTEN__
    QuietAlsa();
#endif
}

}  // namespace engine
