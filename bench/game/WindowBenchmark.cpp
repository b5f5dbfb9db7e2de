#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "game/ModuleTypes.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "platform/core/Services.h"

namespace {

// The map with the most things to draw, by its content file.
int BusiestMap(std::string& name) {
    int busiest = 0;
    size_t most = 0;
    for (int index = 0;; ++index) {
        std::ifstream in(std::filesystem::path(PARASOL_CONTENT_DIR) / ("Maps/Map" + std::to_string(index) + ".json"));
        if (!in) break;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t drawn = 0;
        for (const char* kind : {"MeshRenderer", "ParticleSystem", "LineRenderer", "\"prefab\""})
            for (size_t at = text.find(kind); at != std::string::npos; at = text.find(kind, at + 1)) ++drawn;
        if (drawn > most) most = drawn, busiest = index;
    }
    name = "Map" + std::to_string(busiest);
    return busiest;
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The busiest level in play, drawn in a window of the given size as fast as it goes (no vsync):
// frames per second of the whole frame, and what the renderer costs beside the game's frame,
// in wall and in CPU time (llvmpipe rasterises on its own threads: LP_NUM_THREADS).
void BM_DrawBusiestLevel(benchmark::State& state) {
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
    window->SetSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));

    auto services = platform::Services::ForTests();
    auto clock = std::make_shared<engine::ManualClock>();
    auto world = std::make_unique<engine::World>(clock);
    engine::Application::Boot(*world, "Scenes/Game");
    std::string map;
    const int busiest = BusiestMap(map);
    if (DataManager* data = VNBehaviour::DATAMANAGER->get())
        for (int i = 0; i < busiest; ++i) data->NextLevel();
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
    Game* game = VNBehaviour::GAME->get();
    state.SetLabel(map + (game && game->state() == States::Playing ? " in play" : " (not in play)"));
    engine::Application::Quit(*world);
    world.reset();
}
BENCHMARK(BM_DrawBusiestLevel)->Args({540, 960})->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::_Exit(0);  // the window outlives the benchmarks: leave its teardown to the system
}
