// Reading templates at sizes authored content never reaches, to show how their cost grows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/content/ContentTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Slot : public Behaviour {
    ENGINE_REFLECT(Slot, Behaviour)
    int count = 0;
};
void Slot::Reflect(TypeBuilder<Slot>& type) { type.Field("count", &Slot::count); }

// A content folder of its own, removed at the end.
struct BenchContent {
    fs::path root = fs::temp_directory_path() / ("parasol-content-bench-" + std::to_string(::getpid()));
    BenchContent() {
        Log::SetConsoleEnabled(false);
        RegisterContentTypes();
        TypeRegistry::Register<Slot>();
        fs::create_directories(root / "Prefabs");
        Resources::SetRoot(root);
    }
    ~BenchContent() {
        Resources::Clear();
        fs::remove_all(root);
    }
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
};

// A child nesting a template of three components, with N entries of "components" on it: the
// first three override the template's, the rest are added.
void BM_OverridesOnANestedTemplate(benchmark::State& state) {
    BenchContent content;
    content.Write("Prefabs/Rack.json", R"({"components": [{"type": "Slot"}, {"type": "Slot"}, {"type": "Slot"}]})");
    std::string list;
    for (int i = 0; i < state.range(0); ++i) list += std::string(i ? ", " : "") + R"({"type": "Slot", "count": 1})";
    content.Write("Prefabs/Wall.json", R"({"children": [{"prefab": "Prefabs/Rack", "components": [)" + list + "]}]}");
    for (auto _ : state) {
        Resources::Clear();
        benchmark::DoNotOptimize(Resources::Load<Template>("Prefabs/Wall"));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OverridesOnANestedTemplate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A template whose children nest 44,000 levels deep: refused while it is parsed.
void BM_RefuseDeepNesting(benchmark::State& state) {
    BenchContent content;
    std::string text;
    for (int i = 0; i < 44000; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < 44000; ++i) text += "]}";
    content.Write("Prefabs/Deep.json", text);
    for (auto _ : state) {
        Resources::Clear();
        benchmark::DoNotOptimize(Resources::Load<Template>("Prefabs/Deep"));
    }
}
BENCHMARK(BM_RefuseDeepNesting)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
