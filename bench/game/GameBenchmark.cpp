#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ModuleTypes.h"
#include "game/flow/Game.h"
#include "platform/core/Services.h"

extern char** environ;

namespace {

struct BootedGame {
    std::unique_ptr<platform::Services> services = platform::Services::ForTests();
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    std::unique_ptr<engine::World> world;

    BootedGame() {
        world = std::make_unique<engine::World>(clock);
        engine::Application::Boot(*world, "Scenes/Game");
    }
    ~BootedGame() {
        engine::Application::Quit(*world);
        world.reset();
    }
    void Frame() {
        clock->Advance(1.0 / 60.0);
        world->Frame();
    }
};

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetConsoleEnabled(false);
    RegisterModuleTypes();
    engine::Resources::SetRoot(PARASOL_CONTENT_DIR);
}

// In one process: the phone's services, the framework object, the scene and the first frame,
// which enters Home and builds the first map.
void BM_BootToFirstHomeFrame(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        BootedGame game;
        game.Frame();
        if (!VNBehaviour::GAME->get() || VNBehaviour::GAME->get()->state() != States::Home)
            state.SkipWithError("the first frame did not reach Home");
    }
}
BENCHMARK(BM_BootToFirstHomeFrame)->Unit(benchmark::kMillisecond);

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
    Prepare();
    BootedGame game;
    for (int i = 0; i < 3; ++i) game.Frame();
    for (auto _ : state) game.Frame();
}
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
