// Building and writing a session report of 50 games and 100 paid ad impressions.
#include <benchmark/benchmark.h>

#include <memory>

#include "framework/backend/ReportJson.h"

using namespace Varnel::Pubkit;

namespace {

// Fills one report with fixed values and times turning it into JSON. One benchmark rebuilds the
// report on every pass and the other writes a single report again and again, so the gap between
// them is roughly the cost of building and freeing the data. Nothing in the report is random,
// which keeps runs comparable.
AppData BuildReport() {
    AppData app;
    app.device_key = "a0976dab2dbdaa6337a2aac6307693cd";
    app.device_platform = 2;
    app.device_advertising_id = "810d2528-972f-4bc6-afa3-c8972a131317";
    app.device_model = "Pixel 7";
    app.device_os_version = "Android 14";
    app.device_memory_size = 8000;
    app.device_processor_count = 8;
    app.device_processor_frequency = 2800;
    app.device_processor_type = "ARM64";
    app.game_key = "parasol";
    app.game_version = "0.1.0";
    app.game_ab_testing = "B";
    app.sdk_version = "1.38.0";
    auto session = std::make_shared<SessionData>();
    session->key = "593262c4-048c-40b7-b35c-69baed56de65";
    session->bundleID = "com.varnel.parasol";
    session->mmp = "ADJUST";
    session->mediation = "APPLOVIN";
    session->installerName = "com.android.vending";
    session->tenjin = std::make_shared<TenjinData>();
    // These totals are set by hand and are not counted from the impressions added below.
    session->events = {{"interstitial_show", 40}, {"rewarded_show", 10}, {"banner_show", 50}};
    for (int i = 0; i < 50; ++i) {
        GameData game;
        game.level = i + 1;
        // Every third game from the first is a loss, so 50 games give 17 losses and 33 wins. The
        // nb_win line repeats the same test and must change with this one.
        game.status = i % 3 ? "WIN" : "LOSE";
        game.playtime = 20000 + i * 37;
        session->games.push_back(std::move(game));
        session->nb_win += i % 3 ? 1 : 0;
    }
    // Odd i goes to the interstitial list and even i to the banner list, 50 each. Revenue climbs
    // from 0.0125 to about 0.0224.
    for (int i = 0; i < 100; ++i) {
        AdData ad;
        ad.revenue = 0.0125f + 0.0001f * static_cast<float>(i);
        ad.country_code = "US";
        ad.network_name = "SimNetworkA";
        ad.ad_unit_id = "interstitial-unit";
        ad.network_placement = "placement-7";
        ad.placement = "home";
        ad.creative_id = "creative-" + std::to_string(i);
        (i % 2 ? session->ads_interstitial : session->ads_banner).push_back(std::move(ad));
    }
    app.session = session;
    return app;
}

void BM_BuildAndWriteSessionReport(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        // Built inside the timed loop, so its allocations and its destruction at the end of the
        // pass are measured too.
        AppData app = BuildReport();
        std::string json = ReportJson::Write(app);
        // Each pass writes the same data, so the size kept from the last one serves for the
        // counter.
        bytes = json.size();
        benchmark::DoNotOptimize(json.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildAndWriteSessionReport)->Unit(benchmark::kMicrosecond);

void BM_WriteSessionReport(benchmark::State& state) {
    // Built before the loop starts, which leaves only the writing and the string's release in the
    // timing.
    AppData app = BuildReport();
    for (auto _ : state) {
        std::string json = ReportJson::Write(app);
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(BM_WriteSessionReport)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
