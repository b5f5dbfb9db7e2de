// The player-facing services on the shipped game: a language switch over the whole scene, and
// starting a sound effect.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/ShippedGame.h"
#include "framework/assembly/VNManager.h"
#include "framework/services/I18nElement.h"
#include "framework/services/I18nManager.h"
#include "framework/services/SoundManager.h"

namespace {

struct BootedGame : ShippedGame {
    BootedGame() { Frames(10); }
    Varnel::Pubkit::VNManager& framework() { return *Varnel::Pubkit::VNManager::instance(); }

    /// Wakes every translated text once, as opening every menu and screen would, and puts the
    /// screens back as they were.
    void WakeEveryText() {
        std::vector<engine::GameObject*> woken;
        for (auto* element : world->FindObjectsOfType<Varnel::Pubkit::I18nElement>(true))
            for (engine::GameObject* at = &element->gameObject(); at; at = at->parent())
                if (!at->activeSelf()) {
                    at->SetActive(true);
                    woken.push_back(at);
                }
        for (auto it = woken.rbegin(); it != woken.rend(); ++it) (*it)->SetActive(false);
    }
};

// One press of the language button: the next language stored, every registered text rewritten.
void BM_LanguageSwitchOverTheScene(benchmark::State& state) {
    BootedGame game;
    game.WakeEveryText();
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
            game.Frames(15);
            played = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PlayEffect)->Unit(benchmark::kMicrosecond);

// The first start of an effect key: a player made from its template. The players are removed
// every 16 starts, so the table stays as small as a level's.
void BM_PlayEffectNewPlayer(benchmark::State& state) {
    BootedGame game;
    Varnel::Pubkit::SoundManager& sound = *game.framework().soundManager;
    std::vector<std::string> keys;
    for (int i = 0; i < 16; ++i) keys.push_back(std::to_string(i));
    size_t next = 0;
    for (auto _ : state) {
        sound.PlayEffect("Shot", 1, keys[next], 0);
        if (++next == keys.size()) {
            state.PauseTiming();
            next = 0;
            for (const auto& child : sound.gameObject().children())
                if (child->name().rfind("AudioSourceEffects-", 0) == 0) engine::Destroy(child.get());
            game.Frames();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PlayEffectNewPlayer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
