#include "apps/parasol/LaunchOptions.h"

#include <cstdlib>
#include <cerrno>

namespace {

bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0';
}

}  // namespace

const char* LaunchOptions::Usage() {
    return "usage: parasol [--headless] [--frames N | --seconds S] [--seed N] [--content DIR]\n"
           "               [--data-dir DIR] [--scene PATH] [--script FILE] [--trace FILE]\n"
           "               [--journal FILE] [--sim-settings FILE] [--sim KEY=VALUE ...]\n"
           "               [--validate-content [DIR]]\n";
}

bool LaunchOptions::Parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](double& out, double min) {
            std::string text;
            if (!value(text)) return false;
            if (!ParseNumber(text, out) || out < min) {
                error = arg + " needs a number of at least " + std::to_string(static_cast<int>(min)) + ", not \"" + text + "\"";
                return false;
            }
            return true;
        };
        double n = 0;
        if (arg == "--headless") headless = true;
        else if (arg == "--help" || arg == "-h") help = true;
        else if (arg == "--frames") { if (!number(n, 0)) return false; frames = static_cast<int>(n); }
        else if (arg == "--seconds") { if (!number(n, 0)) return false; seconds = n; }
        else if (arg == "--seed") { if (!number(n, 0)) return false; seed = static_cast<uint32_t>(n); }
        else if (arg == "--content") { if (!value(contentDir)) return false; }
        else if (arg == "--data-dir") { if (!value(dataDir)) return false; }
        else if (arg == "--scene") { if (!value(scenePath)) return false; }
        else if (arg == "--script") { if (!value(scriptFile)) return false; }
        else if (arg == "--trace") { if (!value(traceFile)) return false; }
        else if (arg == "--journal") { if (!value(journalFile)) return false; }
        else if (arg == "--sim-settings") { if (!value(simulationFile)) return false; }
        else if (arg == "--sim") {
            std::string setting;
            if (!value(setting)) return false;
            if (setting.find('=') == std::string::npos) {
                error = "--sim needs KEY=VALUE, not \"" + setting + "\"";
                return false;
            }
            simulation.push_back(setting);
        } else if (arg == "--validate-content") {
            validateContent = true;
            if (i + 1 < argc && argv[i + 1][0] != '-') validateDir = argv[++i];
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}
