// What lies under a point on a busy screen: 200 elements (20 panels of 9 children each, and
// their panels) on two canvases, overlapping, as a menu-heavy screen would be.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Screen.h"

namespace {

// Lays out a crowded interface in a world on a manual clock, then times two event system queries
// against it. The constructor sets the screen size, creates the event system and fills each canvas
// with panels and their child images. Each benchmark builds its own screen before its timed loop,
// so the cost of the layout stays out of the figures.
struct BusyScreen {
    BusyScreen() : world(std::make_shared<engine::ManualClock>()) {
        engine::Screen::SetResolution(1080, 1920);
        eventSystem = world.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
        int elements = 0;
        for (int c = 0; c < 2; ++c) {
            engine::GameObject* canvas = world.CreateGameObject("Canvas");
            canvas->AddComponent<engine::RectTransform>();
            canvas->AddComponent<engine::Canvas>()->sortingOrder = c;
            for (int p = 0; p < 10; ++p) {
                // Panels step by 90 and 150 but measure 400 by 300, so neighbours overlap. The
                // position does not depend on c, so both canvases carry the same layout and differ
                // only in sortingOrder.
                engine::GameObject* panel = Element(canvas, {100.0f + 90.0f * p, 200.0f + 150.0f * p}, {400, 300});
                ++elements;
                for (int i = 0; i < 9; ++i, ++elements)
                    Element(panel, {40.0f + 40.0f * i, 30.0f * i}, {120, 80});
            }
        }
        benchmark::DoNotOptimize(elements);  // 200
    }
    engine::GameObject* Element(engine::GameObject* parent, engine::Vector2 at, engine::Vector2 size) {
        engine::GameObject* object = world.CreateGameObject("Element", parent);
        object->AddComponent<engine::RectTransform>()->SetAnchoredRect({0, 0}, at, size);
        object->AddComponent<engine::Image>();
        return object;
    }
    engine::World world;
    engine::EventSystem* eventSystem;
};

void BM_RaycastAll200Elements(benchmark::State& state) {
    BusyScreen screen;
    const engine::Vector2 points[] = {{500, 900}, {300, 400}, {1000, 1800}, {700, 1300}};
    size_t hits = 0, queries = 0;
    for (auto _ : state) {
        // The running count picks the point, so the fifth query returns to {500, 900}.
        auto results = screen.eventSystem->RaycastAll(points[queries++ % 4]);
        hits += results.size();
        benchmark::DoNotOptimize(results);
    }
    // One query runs per iteration, so this is the mean number of hits over the points visited.
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(queries);
}
BENCHMARK(BM_RaycastAll200Elements);

void BM_IsPointerOverGameObject200Elements(benchmark::State& state) {
    BusyScreen screen;
    // No pointer event is injected here, so the answer comes from the pointer state the input
    // starts with.
    for (auto _ : state) benchmark::DoNotOptimize(screen.eventSystem->IsPointerOverGameObject());
}
BENCHMARK(BM_IsPointerOverGameObject200Elements);

}  // namespace

BENCHMARK_MAIN();
