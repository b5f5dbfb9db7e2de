/*
 * Turns the command line into the fields of a LaunchOptions and supplies the usage and help texts.
 * Parse walks the arguments once, matching each against a chain of exact names; options with a
 * value pull the next argument through small lambdas that share the loop index and the error text.
 * The file-local parsers below turn text into numbers and sizes and report only success or
 * failure, so the messages are worded in Parse. Checks that involve two options wait until the
 * loop is done.
 */
#include "apps/parasol/LaunchOptions.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "framework/backend/RequestManager.h"

namespace {

// Takes the text only if strtod consumes all of it: "2.5" passes, "10s" stops at the "s" and
// fails. On failure `value` may already have been overwritten, so callers must not use it then.
bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old error would otherwise
    // reject a good number.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // strtod reads "inf" and "nan" without an error, hence the separate finite check.
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

// Digits only: counts and seeds are never fractions, exponents or "nan".
bool ParseWhole(const std::string& text, long long max, long long& value) {
    // Twelve digits always fit a long long, so stoll below can neither overflow nor throw; the
    // empty text it would throw on is refused too. Leading zeros count towards the twelve, and a
    // sign is not a digit, so "-1" fails here.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoll(text);
    return value <= max;
}

// "540x960": each side a whole number of pixels from 64 to 8192.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first "x"; in "540x960x2" the second part is "960x2", which the digits-only
    // check refuses.
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    if (!ParseWhole(text.substr(0, x), 8192, w) || !ParseWhole(text.substr(x + 1), 8192, h)) return false;
    if (w < 64 || h < 64) return false;
    // The outputs are written only once both sides have passed, so a bad size leaves the caller's
    // width and height as they were.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

// Kept by hand beside the branches in Parse: a new option needs an entry here, one in Help and a
// branch there.
const char* LaunchOptions::Usage() {
    return "usage: parasol [--headless] [--frames N | --seconds S] [--seed N] [--level N] [--content DIR]\n"
           "               [--data-dir DIR] [--scene PATH] [--script FILE] [--trace FILE]\n"
           "               [--journal FILE] [--record FILE] [--sim-settings FILE] [--sim KEY=VALUE ...]\n"
           "               [--window WxH] [--screenshot FILE] [--draw-every N] [--validate-content [DIR]]\n"
           "               [--until-level-ends] [--export-kit] [--editor-service]\n"
           "               [--dev-backend [URL]]\n";
}

// Starts with a newline, so it leaves a blank line when printed right after Usage, which ends with
// one.
const char* LaunchOptions::Help() {
    return "\n"
           "  --headless             no window: never touches the display\n"
           "  --window WxH           the window's size in pixels (default 540x960)\n"
           "  --frames N, --seconds S  how long to run without a script (default 10 s; --frames wins)\n"
           "  --script FILE          plays a script of steps (README: Scripts) instead\n"
           "  --trace FILE           one JSON line per state change and level event\n"
           "  --journal FILE         every call the simulated phone services receive, as JSON lines\n"
           "  --record FILE          writes, at exit, what you did as a script that replays it\n"
           "  --seed N               seeds the random generator and the simulated services, for replays\n"
           "  --level N              starts with the stored level set to N (from 1)\n"
           "  --sim KEY=VALUE        how a simulated service behaves (platform/README.md); repeatable\n"
           "  --sim-settings FILE    the same from a JSON file\n"
           "  --content DIR          the content folder (default $PARASOL_CONTENT, else content/)\n"
           "  --data-dir DIR         where saved data lives (default $XDG_DATA_HOME/parasol)\n"
           "  --scene PATH           the scene to load (default Scenes/Game)\n"
           "  --screenshot FILE      writes the last frame as PNG at exit (window only)\n"
           "  --draw-every N         a window run that keeps no real time draws every Nth frame (1 to 99)\n"
           "  --validate-content [DIR]  loads every content file, prints each problem, fails on any\n"
           "  --dev-backend [URL]    reports to the development backend (default http://127.0.0.1:8787/v)\n"
           "  --until-level-ends     a run without a script stops at the first win or loss\n"
           "  --export-kit           prints the templates a map may place, with their fields, as JSON\n"
           "  --editor-service       (browser build) runs no game: the level editor's page calls the content checks\n"
           "  -h, --help             this text\n";
}

// Stops at the first problem with `error` set; fields filled by earlier arguments keep their new
// values. Asking for help does not end the parsing, so "--help --bogus" still fails. A repeated
// single-value option keeps its last value.
bool LaunchOptions::Parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // Advancing the shared index keeps the loop from reading the value as an option. A
            // leading "-" is not special here, so "--seconds -1" reaches the range check and gets
            // its message.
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
        auto whole = [&](long long& out, long long min, long long max) {
            std::string text;
            if (!value(text)) return false;
            // ParseWhole checks the upper bound and this the lower: "--level 0" parses as 0, is
            // below 1 and is reported with both limits.
            if (!ParseWhole(text, max, out) || out < min) {
                error = arg + " needs a whole number of at least " + std::to_string(min) + ", at most " +
                        std::to_string(max) + ", not \"" + text + "\"";
                return false;
            }
            return true;
        };
        double n = 0;
        long long w = 0;
        // Names must match whole, so "--frames=10" falls through to the unknown option. The
        // maximum passed to `whole` fits each target type, which keeps the narrowing casts
        // lossless.
        if (arg == "--headless") headless = true;
        else if (arg == "--help" || arg == "-h") help = true;
        else if (arg == "--frames") { if (!whole(w, 0, INT_MAX)) return false; frames = static_cast<int>(w); }
        else if (arg == "--seconds") { if (!number(n, 0)) return false; seconds = n; }
        else if (arg == "--seed") { if (!whole(w, 0, UINT32_MAX)) return false; seed = static_cast<uint32_t>(w); }
        else if (arg == "--level") { if (!whole(w, 1, INT_MAX)) return false; level = static_cast<int>(w); }
        else if (arg == "--content") { if (!value(contentDir)) return false; }
        else if (arg == "--data-dir") { if (!value(dataDir)) return false; }
        else if (arg == "--scene") {
            if (!value(scenePath)) return false;
            // An empty argument still counts as a value for `value`, so it has to be refused here.
            if (scenePath.empty()) {
                error = "--scene needs a scene path, such as Scenes/Game";
                return false;
            }
        }
        else if (arg == "--script") { if (!value(scriptFile)) return false; }
        else if (arg == "--trace") { if (!value(traceFile)) return false; }
        else if (arg == "--journal") { if (!value(journalFile)) return false; }
        else if (arg == "--record") { if (!value(recordFile)) return false; }
        else if (arg == "--sim-settings") { if (!value(simulationFile)) return false; }
        else if (arg == "--screenshot") { if (!value(screenshotFile)) return false; }
        else if (arg == "--draw-every") { if (!whole(w, 1, 99)) return false; drawEvery = static_cast<int>(w); }
        else if (arg == "--window") {
            std::string size;
            if (!value(size)) return false;
            if (!ParseSize(size, windowWidth, windowHeight)) {
                error = "--window needs WIDTHxHEIGHT in pixels, each from 64 to 8192, not \"" + size + "\"";
                return false;
            }
            windowSizeGiven = true;
        }
        else if (arg == "--sim") {
            std::string setting;
            if (!value(setting)) return false;
            if (setting.find('=') == std::string::npos) {
                error = "--sim needs KEY=VALUE, not \"" + setting + "\"";
                return false;
            }
            // Repeats add up in command-line order; only the presence of "=" is checked here.
            simulation.push_back(setting);
        } else if (arg == "--dev-backend") {
            devBackend = true;
            // The URL is optional: the next argument is taken unless it starts with "-". In
            // "--dev-backend --headless" the URL field stays untouched and "--headless" is parsed
            // as its own option.
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                devBackendUrl = argv[++i];
                if (!Varnel::Pubkit::RequestManager::IsBackendBase(devBackendUrl)) {
                    error = "--dev-backend needs a base URL such as http://127.0.0.1:8787/v (http or https, "
                            "ending in /v), not \"" + devBackendUrl + "\"";
                    return false;
                }
            }
        } else if (arg == "--until-level-ends") {
            untilLevelEnds = true;
        } else if (arg == "--editor-service") {
            editorService = true;
        } else if (arg == "--export-kit") {
            exportKit = true;
        } else if (arg == "--validate-content") {
            validateContent = true;
            // Same optional value as above, so a folder whose name starts with "-" has to be
            // written as "./-name".
            if (i + 1 < argc && argv[i + 1][0] != '-') validateDir = argv[++i];
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Checked after the loop so that the order of the two options does not matter. The flag is
    // needed because "--window 540x960" asks for the very size the help gives as the default.
    if (headless && windowSizeGiven) {
        error = "--window and --headless exclude each other";
        return false;
    }
    if (headless && !screenshotFile.empty()) {
        error = "--screenshot needs the window; leave out --headless";
        return false;
    }
    return true;
}
