/*
 * Turns argv into the option fields in one pass from left to right. Parse stops at the first
 * mistake with a message in error, and fields set before it keep their values. A help flag does
 * not end the pass, so a bad argument after it still fails.
 */
#include "apps/framework-sample/SampleOptions.h"

#include <cstdlib>

#include "framework/backend/RequestManager.h"

const char* SampleOptions::Usage() {
    return "usage: framework_sample [--headless] [--seconds S] [--data-dir DIR] [--content DIR] [--scene FILE]\n"
           "                        [--dev-backend [URL]] [--screenshot FILE]\n"
           "  One screen on the publisher framework: a button that asks the ad policy for an interstitial,\n"
           "  the settings and consent screens, one level played, a session report posted at quit.\n";
}

bool SampleOptions::Parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") help = true;
        else if (arg == "--headless") headless = true;
        else if (arg == "--data-dir") { if (!value(dataDir)) return false; }
        else if (arg == "--content") { if (!value(contentDir)) return false; }
        else if (arg == "--scene") { if (!value(sceneFile)) return false; }
        else if (arg == "--screenshot") { if (!value(screenshotFile)) return false; }
        else if (arg == "--seconds") {
            std::string text;
            if (!value(text)) return false;
            char* end = nullptr;
            double parsed = std::strtod(text.c_str(), &end);
            // Written as !(parsed > 0) so that NaN is refused as well. "12s" is refused because
            // parsing stops at the s, and "inf" because it exceeds 86400.
            if (text.empty() || *end != '\0' || !(parsed > 0) || parsed > 86400) {
                error = "--seconds needs a number of seconds above 0, not \"" + text + "\"";
                return false;
            }
            seconds = parsed;
        } else if (arg == "--dev-backend") {
            devBackend = true;
            // The URL is optional: the next argument is taken as one unless it starts with a dash,
            // so "--dev-backend --headless" leaves devBackendUrl empty.
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                devBackendUrl = argv[++i];
                if (!Varnel::Pubkit::RequestManager::IsBackendBase(devBackendUrl)) {
                    error = "--dev-backend needs a base URL such as http://127.0.0.1:8787/v, not \"" + devBackendUrl + "\"";
                    return false;
                }
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}
