#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/Button.h"
#include "engine/window/Window.h"
#include "game/assembly/ModuleTypes.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "platform/services/Services.h"

namespace {

// How many maps the content has: Maps/Map0 … Maps/MapN-1, one per level of the series.
int MapCount() {
    int count = 0;
    while (std::filesystem::exists(std::filesystem::path(PARASOL_CONTENT_DIR) / ("Maps/Map" + std::to_string(count) + ".json")))
        ++count;
    return count;
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The process's resident memory now, in megabytes: ours and the GL driver's together.
double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// One level in play (level N+1 plays MapN), drawn in a window of the given size as fast as it
// goes (no vsync): frames per second of the whole frame, and what the renderer costs beside the
// game's frame, in wall and in CPU time (llvmpipe rasterises on its own threads: LP_NUM_THREADS).
void BM_DrawLevel(benchmark::State& state, int mapIndex, int width, int height) {
    engine::Log::SetConsoleEnabled(false);
    RegisterModuleTypes();
    engine::Resources::SetRoot(PARASOL_CONTENT_DIR);
    // One window and renderer for the whole run, resized per case: GLFW is opened once a process.
    static std::string error;
    static std::unique_ptr<engine::Window> window = [] {
        engine::Window::Options options;
        options.vsync = false;
        return engine::Window::Open(options, error);
    }();
    if (!window) return state.SkipWithError(("no window: " + error).c_str());
    static engine::gl::GlRenderer renderer;
    static const std::string problem = renderer.Initialize();
    if (!problem.empty()) return state.SkipWithError(problem.c_str());
    window->SetSize(width, height);

    auto services = platform::Services::ForTests();
    auto clock = std::make_shared<engine::ManualClock>();
    auto world = std::make_unique<engine::World>(clock);
    engine::Application::Boot(*world, "Scenes/Game");
    const std::string map = "Map" + std::to_string(mapIndex);
    if (DataManager* data = VNBehaviour::DATAMANAGER->get())
        for (int i = 0; i < mapIndex; ++i) data->NextLevel();
    auto frame = [&] {
        window->PollEvents();
        clock->Advance(1.0 / 60.0);
        world->Frame();
    };
    for (int i = 0; i < 10; ++i) frame();
    for (engine::Button* button : world->FindObjectsOfType<engine::Button>())
        if (button->gameObject().name() == "bPlay" && button->isActiveAndEnabled()) button->Press();
    for (int i = 0; i < 30; ++i) frame();

    double gameSeconds = 0, drawSeconds = 0, drawCpu = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        frame();
        const auto drawn = Clock::now();
        const double cpu = CpuSeconds();
        renderer.Render(*world, window->framebufferWidth(), window->framebufferHeight());
        window->SwapBuffers();
        glFinish();  // the frame's pixels are done before the clock stops
        drawCpu += CpuSeconds() - cpu;
        gameSeconds += std::chrono::duration<double>(drawn - start).count();
        drawSeconds += std::chrono::duration<double>(Clock::now() - drawn).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = frames / (gameSeconds + drawSeconds);
    state.counters["game_ms"] = 1000 * gameSeconds / frames;
    state.counters["render_ms"] = 1000 * drawSeconds / frames;
    state.counters["render_cpu_ms"] = 1000 * drawCpu / frames;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["sky_tiles"] = renderer.stats().skyTiles;
    // What the renderer asked the driver to hold, apart from the driver's own memory.
    const engine::gl::GpuMemory memory = renderer.memory();
    state.counters["ours_mb"] = static_cast<double>(memory.total()) / 1e6;
    state.counters["font_atlases_mb"] = static_cast<double>(memory.fontAtlases) / 1e6;
    state.counters["textures_mb"] = static_cast<double>(memory.textures) / 1e6;
    state.counters["resident_mb"] = ResidentMb();
    Game* game = VNBehaviour::GAME->get();
    state.SetLabel(map + (game && game->state() == States::Playing ? " in play" : " (not in play)"));
    engine::Application::Quit(*world);
    world.reset();
}
// Every map, at the portrait window's default size, a landscape 720p window and the phone's own
// 1080 × 1920, the size the interface is laid out for.
void RegisterLevels() {
    const int sizes[][2] = {{540, 960}, {1280, 720}, {1080, 1920}};
    for (int map = 0, count = MapCount(); map < count; ++map)
        for (const auto& size : sizes) {
            std::string name = "BM_DrawLevel/Map" + std::to_string(map) + "/" + std::to_string(size[0]) + "x" +
                               std::to_string(size[1]);
            benchmark::RegisterBenchmark(name.c_str(), BM_DrawLevel, map, size[0], size[1])
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterLevels();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::_Exit(0);  // the window outlives the benchmarks: leave its teardown to the system
}
