// The player-facing services on the shipped game: a language switch over the whole scene, and
// starting a sound effect.
#include <benchmark/benchmark.h>

#include <memory>

#include "apps/parasol/ModuleTypes.h"
#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/core/VNManager.h"
#include "framework/services/I18nManager.h"
#include "framework/services/SoundManager.h"
#include "platform/core/Services.h"

namespace {

struct BootedGame {
    std::unique_ptr<platform::Services> services = platform::Services::ForTests();
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    std::unique_ptr<engine::World> world;

    BootedGame() {
        static bool prepared = false;
        if (!prepared) {
            prepared = true;
            engine::Log::SetConsoleEnabled(false);
            RegisterModuleTypes();
            engine::Resources::SetRoot(PARASOL_CONTENT_DIR);
        }
        world = std::make_unique<engine::World>(clock);
        engine::Application::Boot(*world, "Scenes/Game");
        for (int i = 0; i < 10; ++i) Frame();
    }
    ~BootedGame() {
        engine::Application::Quit(*world);
        world.reset();
    }
    void Frame() {
        clock->Advance(1.0 / 60.0);
        world->Frame();
    }
    Varnel::Pubkit::VNManager& framework() { return *Varnel::Pubkit::VNManager::instance(); }
};

// One press of the language button: the next language stored, every registered text rewritten.
void BM_LanguageSwitchOverTheScene(benchmark::State& state) {
    BootedGame game;
    Varnel::Pubkit::I18nManager& localization = *game.framework().i18nManager;
    for (auto _ : state) localization.NextLanguages();
    state.counters["texts"] = static_cast<double>(localization.elementCount());
}
BENCHMARK(BM_LanguageSwitchOverTheScene)->Unit(benchmark::kMicrosecond);

// An effect start on a player that exists already, with the interval at 0 so none is swallowed.
void BM_PlayEffect(benchmark::State& state) {
    BootedGame game;
    Varnel::Pubkit::SoundManager& sound = *game.framework().soundManager;
    sound.PlayEffect("Shot", 1, "", 0);
    int played = 0;
    for (auto _ : state) {
        sound.PlayEffect("Shot", 1, "", 0);
        if (++played == 256) {  // let the one-shots end now and then, as frames would
            state.PauseTiming();
            for (int i = 0; i < 15; ++i) game.Frame();
            played = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PlayEffect)->Unit(benchmark::kMicrosecond);

// The first start of an effect: a player made from its template.
void BM_PlayEffectNewPlayer(benchmark::State& state) {
    BootedGame game;
    Varnel::Pubkit::SoundManager& sound = *game.framework().soundManager;
    int key = 0;
    for (auto _ : state) {
        sound.PlayEffect("Shot", 1, std::to_string(++key), 0);
        if (key % 256 == 0) {
            state.PauseTiming();
            game.Frame();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PlayEffectNewPlayer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
