#pragma once

namespace engine {

/// OpenAL Soft and the ALSA library it opens write their own diagnostics to standard error: on a
/// machine without a sound device about ten lines come before the engine's one warning. Quiet()
/// turns both off, before the first device is opened, unless ALSOFT_LOGLEVEL asks for OpenAL
/// Soft's messages (then both libraries speak as they would).
class SoundLibraryLog {
public:
    static void Quiet();
};

}  // namespace engine
