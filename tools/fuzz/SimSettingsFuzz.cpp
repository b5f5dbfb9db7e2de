// The simulated services' settings: a settings file, and each of its lines as a --sim override.
#include <sstream>

#include "platform/core/SimSettings.h"
#include "tools/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpOnce();
    std::string text = fuzz::Text(data, size);
    platform::SimSettings settings;
    settings.LoadFile(fuzz::WriteScratch("sim.json", text).string());
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) settings.ApplyOverride(line);
    return 0;
}
