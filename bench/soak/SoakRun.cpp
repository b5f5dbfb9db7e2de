// The soak: plays hours of game time headless by looping a play script, and reports the wall time,
// the resident memory once warmed up and at the end, and the error lines, as one JSON line. Exits 1
// when memory grew by more than 512 KB after warm-up or an error line was logged. bench/soak/run
// builds and starts it.
//   soak_run CONTENT LOOP HOURS [KEY=VALUE ...]   (settings of the simulated services, as --sim)
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/parasol/HeadlessRunner.h"
#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "framework/backend/RequestManager.h"
#include "game/assembly/ModuleTypes.h"

namespace {

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes the program holds on the heap, as opposed to pages the allocator keeps.
long HeapKilobytes() { return static_cast<long>(mallinfo2().uordblks / 1024); }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The loop's steps repeated `times` times, as one script.
std::string Repeat(const std::string& loop, int times) {
    size_t open = loop.find('['), close = loop.rfind(']');
    std::string body = loop.substr(open + 1, close - open - 1);
    std::string script = "[";
    for (int i = 0; i < times; ++i) script += (i ? "," : "") + body;
    return script + "]";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: soak_run CONTENT LOOP HOURS [KEY=VALUE ...]\n");
        return 2;
    }
    const double hours = std::atof(argv[3]);
    // More loops than the hours need (none lasts under 5 s); the run stops at the hours' last frame.
    const int loops = static_cast<int>(hours * 3600 / 5) + 1;
    std::filesystem::path work = std::filesystem::temp_directory_path() / ("parasol-soak-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    std::ofstream(work / "soak.json") << Repeat(ReadFile(argv[2]), loops);

    RegisterModuleTypes();
    // Reports go to a development backend on a closed local port: each fails at once and waits in
    // the outbox, as it would offline. The placeholder production host would keep every report
    // waiting seconds of real time for the resolver while the soak plays an hour in seconds.
    Varnel::Pubkit::RequestManager::DEV_MODE = true;
    Varnel::Pubkit::RequestManager::URL_DEV = "http://127.0.0.1:9/v";
    engine::Resources::SetRoot(argv[1]);
    engine::Log::SetConsoleEnabled(false);
    int errorLines = 0;
    engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.level != engine::LogLevel::Error) return;
        if (++errorLines <= 5) std::fprintf(stderr, "error: %s\n", entry.message.c_str());
    });

    LaunchOptions options;
    options.headless = true;
    options.seed = 1;
    options.dataDir = (work / "data").string();
    options.scriptFile = (work / "soak.json").string();
    for (int i = 4; i < argc; ++i) options.simulation.push_back(argv[i]);
    const int totalFrames = static_cast<int>(hours * 3600 / HeadlessRunner::kFrameSeconds);
    long warm = 0, peakEnd = 0, heapWarm = 0, heapEnd = 0;
    HeadlessRunner runner(options);
    runner.onFrame = [&](int frame) {
        if (frame % 600 != 0) return;  // every 10 s of game time
        long rss = ResidentKilobytes();
        // The first quarter warms up: the journal's kept entries, the outbox of reports and the
        // stores' page caches fill to their bounds within about 15 minutes of play.
        if (frame <= totalFrames / 4) {
            warm = std::max(warm, rss);
            heapWarm = HeapKilobytes();
        } else {
            peakEnd = rss;
            heapEnd = HeapKilobytes();
        }
        if (frame >= totalFrames) engine::Application::RequestQuit();
    };
    auto start = std::chrono::steady_clock::now();
    int status = runner.Run();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(work);
    long growth = peakEnd - warm;
    std::printf("{\"game_hours\": %.2f, \"frames\": %d, \"wall_s\": %.1f, \"rss_warm_kb\": %ld, \"rss_end_kb\": %ld, "
                "\"growth_kb\": %ld, \"heap_warm_kb\": %ld, \"heap_end_kb\": %ld, \"error_lines\": %d, \"exit\": %d}\n",
                runner.frames() * HeadlessRunner::kFrameSeconds / 3600, runner.frames(), wall, warm, peakEnd, growth,
                heapWarm, heapEnd, errorLines, status);
    return status == 0 && errorLines == 0 && growth <= 512 ? 0 : 1;
}
