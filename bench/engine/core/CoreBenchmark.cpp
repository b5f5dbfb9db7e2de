/*
 * Times three costs of the engine's core: a frame of many small updates, copying and destroying a
 * 50-object template, and a frame of many waiting routines. Each benchmark builds its own world on
 * a clock that moves only when told, so a frame covers the same game time however long it really
 * takes. Setup stays ahead of the timed loop, and main silences the console log before the
 * benchmarks run.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/ContentTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class Ticker : public Behaviour {
    ENGINE_REFLECT(Ticker, Behaviour)
    int ticks = 0;
    void Update() override { ++ticks; }
};
// The name given here is the key that the template's JSON uses for the field.
void Ticker::Reflect(TypeBuilder<Ticker>& type) { type.Field("ticks", &Ticker::ticks); }

class Waiter : public Behaviour {
public:
    int resumed = 0;
    Routine Loop() {
        for (;;) {
            co_await WaitForSeconds{0.5f};
            ++resumed;
        }
    }
};

struct BenchWorld {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Members are built in declaration order, so the clock has to stay above the world that takes
    // it.
    World world{clock};
    void Frame() {
        clock->Advance(1.0 / 60.0);
        world.Frame();
    }
};

// The engine's own cost per frame with N behaviours that each override Update (doing almost
// nothing), per behaviour in the counters.
void BM_FrameWithUpdatingBehaviours(benchmark::State& state) {
    BenchWorld bench;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) bench.world.CreateGameObject("t")->AddComponent<Ticker>();
    // One frame runs untimed, so work done once for new objects stays out of the figure.
    bench.Frame();
    for (auto _ : state) bench.Frame();
    // The count is multiplied by the iterations, divided by the time and inverted, which gives
    // seconds per behaviour: 1000 behaviours in a 10 us frame come to 1e-8 s, or 10 ns.
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingBehaviours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

std::shared_ptr<Template> FiftyObjectTemplate() {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "parasol-bench-content";
    fs::create_directories(root / "Prefabs");
    std::string children;
    for (int i = 0; i < 49; ++i)
        children += std::string(i ? "," : "") + R"({"name": "Part)" + std::to_string(i) +
                    R"(", "position": [1, 0, 0], "components": [{"type": "Ticker", "ticks": 1}]})";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load reads it.
    std::ofstream(root / "Prefabs/Fifty.json")
        << R"({"name": "Fifty", "components": [{"type": "Ticker"}], "children": [)" + children + "]}";
    RegisterContentTypes();
    TypeRegistry::Register<Ticker>();
    Resources::SetRoot(root);
    return Resources::Load<Template>("Prefabs/Fifty");
}

void BM_InstantiateAndDestroyFiftyObjects(benchmark::State& state) {
    BenchWorld bench;
    std::shared_ptr<Template> fifty = FiftyObjectTemplate();
    if (!fifty) {
        state.SkipWithError("template failed to load");
        return;
    }
    for (auto _ : state) {
        GameObject* copy = Instantiate(*fifty);
        // Destroying the copy in the same iteration keeps the world from growing as the loop runs.
        bench.world.DestroyImmediate(copy);
    }
}
BENCHMARK(BM_InstantiateAndDestroyFiftyObjects)->Unit(benchmark::kMicrosecond);

// A frame with N routines each waiting on game time: the cost of checking and resuming waits.
void BM_FrameWithRoutineWaits(benchmark::State& state) {
    BenchWorld bench;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* waiter = bench.world.CreateGameObject("w")->AddComponent<Waiter>();
        waiter->StartRoutine(waiter->Loop());
    }
    // The waiters start together and wait 0.5 s, so about one frame in thirty resumes them all and
    // the others only check.
    for (auto _ : state) bench.Frame();
    state.counters["ns_per_routine"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithRoutineWaits)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
