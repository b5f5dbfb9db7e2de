#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/support/ShippedGame.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "game/flow/Game.h"
#include "game/flow/ResourcesManager.h"

extern char** environ;

namespace {

// In one process: the phone's services, the framework object, the scene and the first frame,
// which enters Home and builds the first map.
// Quitting is left out of the timing. With the content cached from the run before (warm), or
// read and parsed again (cold): the difference is the content loading inside the boot.
void BootToFirstHomeFrame(benchmark::State& state, bool coldContent) {
    ShippedGame::Prepare();
    for (auto _ : state) {
        if (coldContent) {
            state.PauseTiming();
            engine::Resources::Clear();
            state.ResumeTiming();
        }
        auto game = std::make_unique<ShippedGame>();
        game->Frames();
        if (!VNBehaviour::GAME->get() || VNBehaviour::GAME->get()->state() != States::Home)
            state.SkipWithError("the first frame did not reach Home");
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
void BM_BootToFirstHomeFrame(benchmark::State& state) { BootToFirstHomeFrame(state, false); }
BENCHMARK(BM_BootToFirstHomeFrame)->Unit(benchmark::kMillisecond);
void BM_BootToFirstHomeFrameColdContent(benchmark::State& state) { BootToFirstHomeFrame(state, true); }
BENCHMARK(BM_BootToFirstHomeFrameColdContent)->Unit(benchmark::kMillisecond);

// The whole process: start the executable, boot, run one frame of Home, quit.
void BM_ProcessBootToFirstHomeFrame(benchmark::State& state) {
    std::string data = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/parasol-bench-data";
    const char* argv[] = {PARASOL_EXECUTABLE, "--headless", "--frames", "1", "--content", PARASOL_CONTENT_DIR,
                          "--data-dir", data.c_str(), nullptr};
    for (auto _ : state) {
        pid_t pid;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the game failed");
    }
}
BENCHMARK(BM_ProcessBootToFirstHomeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the home screen with the map and the player in place.
void BM_HomeScreenFrame(benchmark::State& state) {
    ShippedGame game;
    for (int i = 0; i < 3; ++i) game.Frames();
    for (auto _ : state) game.Frames();
}
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMicrosecond);

// One frame of play on the map named by the benchmark's argument (Maps/<map>), headless, with the
// player standing at the spawner. A level that ends is started again outside the timing.
void BM_LevelFrame(benchmark::State& state, const std::string& map) {
    ShippedGame game;
    ResourcesManager* resources = VNBehaviour::RESOURCESMANAGER->get();
    auto chosen = engine::Resources::Load<engine::Template>(std::string(ResourcesManager::PATH_MAP) + map);
    if (!resources || !chosen) {
        state.SkipWithError("cannot load the map");
        return;
    }
    resources->mapLast = chosen;  // the first Home builds it
    game.Frames();
    Game* flow = VNBehaviour::GAME->get();
    auto play = [&] {
        flow->setState(States::Home);
        flow->setState(States::Playing);
        for (int i = 0; i < 30; ++i) game.Frames();
    };
    play();
    int restarts = 0;
    for (auto _ : state) {
        if (flow->state() != States::Playing) {
            state.PauseTiming();
            ++restarts;
            play();
            state.ResumeTiming();
        }
        game.Frames();
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["restarts"] = restarts;
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Every map in the content folder, so that new maps are measured as they land.
void RegisterLevelFrames() {
    std::vector<std::string> maps;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(PARASOL_CONTENT_DIR) + "/Maps", error))
        if (entry.path().extension() == ".json") maps.push_back(entry.path().stem().string());
    std::sort(maps.begin(), maps.end());
    for (const std::string& map : maps)
        benchmark::RegisterBenchmark(("BM_LevelFrame/" + map).c_str(), BM_LevelFrame, map)
            ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    RegisterLevelFrames();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
