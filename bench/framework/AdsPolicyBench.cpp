// The ad policy's per-frame cost with the banner showing and an interstitial loading: its frame
// step (spinner and real-time interval) and the visibility question the home menu and analytics
// ask every frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "framework/ads/AdsManager.h"
#include "framework/ads/MmpManager.h"
#include "framework/core/VNDataManager.h"
#include "framework/assembly/VNManager.h"
#include "platform/services/Services.h"

using namespace Varnel::Pubkit;

namespace {

struct Framework {
    // A load that takes a minute: the interstitial stays loading while the banner shows.
    std::unique_ptr<platform::Services> services = platform::Services::ForTests({"ads.loadLatency=60"});
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    engine::World world{clock};
    AdsManager* ads = nullptr;

    Framework() {
        engine::GameObject* root = world.CreateGameObject("VNManager");
        root->SetActive(false);
        auto* framework = root->AddComponent<VNManager>();
        framework->vnConfig = std::make_shared<VNConfig>();
        framework->vnConfig->AndroidInterstitial = "inter";
        framework->vnConfig->AndroidBanner = "banner";
        framework->vnConfig->AdsSdkKey = "bench-key";
        root->AddComponent<MmpManager>();
        root->AddComponent<VNDataManager>();
        ads = root->AddComponent<AdsManager>();
        ads->iLoader = world.CreateGameObject("Loader", root);
        ads->iBanner = world.CreateGameObject("Banner", root);
        root->SetActive(true);
        // Past the start and the banner's load, with the interstitial's load still under way.
        for (int i = 0; i < 120; ++i) {
            clock->Advance(1.0 / 60);
            world.Frame();
        }
    }
};

void BM_AdsPolicyFrame(benchmark::State& state) {
    Framework app;
    if (!app.services->ads().bannerState("banner").visible || app.services->ads().IsInterstitialReady("inter"))
        state.SkipWithError("the banner is not showing or the interstitial is not loading");
    for (auto _ : state) {
        app.ads->Update();
        benchmark::DoNotOptimize(app.ads->IsInterstitialOrRewardedVisible());
    }
}
BENCHMARK(BM_AdsPolicyFrame);

}  // namespace

BENCHMARK_MAIN();
