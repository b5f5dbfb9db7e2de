// The development backend's intake: session reports posted over 8 connections at once, each
// report from a device of its own (as a session's report comes), checked and stored under its own key.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "apps/devserver/server/DevServer.h"
#include "bench/support/Smoke.h"

namespace {

// Measures how many reports per second an in-process server takes over HTTP. Each iteration starts
// a fresh set of client threads that fill this template and post it, then joins them. The
// upper-case DEVICE and KEY are the slots: the search is case-sensitive, so the lower-case field
// names such as device_key don't match. Threads share only the read-only template, its two offsets
// and two atomic counters.
const char* kReport =
    R"({"device_key":"DEVICE","device_platform":2,"device_advertising_id":"","device_model":"Pixel","device_os_version":"Android 14",)"
    R"("device_memory_size":8000,"device_processor_count":8,"device_processor_frequency":2800,"device_processor_type":"ARM64",)"
    R"("game_key":"parasol","game_version":"0.1.0","game_ab_testing":"","sdk_version":"1.38.0","session":{"key":"KEY",)"
    R"("is_first":true,"is_consent_flow_shown":false,"consent_flow_status":0,"nb_start":0,"nb_win":1,"nb_lose":1,)"
    R"("playtime":61234,"time_load":1,"time_no_ads":60,"time_ads":4,"fps":59,"fps_no_ads":60,"fps_ads":30,)"
    R"("app_tracking_status":"","push_notif_status":"","tenjin":null,"bundleID":"com.varnel.parasol","mmp":"ADJUST",)"
    R"("mediation":"APPLOVIN","installerName":"","events":{"interstitial_show":2},"games":[{"level":3,"score":0.0,)"
    R"("status":"WIN","playtime":20500},{"level":4,"score":0.0,"status":"LOSE","playtime":900}],"ads_interstitial":[)"
    R"({"revenue":0.01,"country_code":"US","network_name":"SimNetworkA","ad_unit_id":"u","network_placement":null,)"
    R"("placement":null,"creative_id":null}],"ads_rewarded":[],"ads_banner":[]}})";

void BM_DevServerIntake(benchmark::State& state) {
    // A full iteration posts 8 × 250 = 2000 reports, a smoke iteration 8 × 10 = 80.
    const int connections = 8, perConnection = SmokeRun() ? 10 : 250;
    std::string dir = (std::filesystem::temp_directory_path() / ("parasol-intake-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    devserver::DevServerOptions options;
    options.port = 0;
    options.dbPath = dir + "/devserver.db";
    devserver::DevServer server(options);
    if (!server.Start().empty()) {
        state.SkipWithError("the devserver did not start");
        return;
    }
    std::string report = kReport;
    const size_t deviceAt = report.find("DEVICE"), keyAt = report.find("KEY");
    // Atomic because all client threads raise them; posted is touched only by the benchmark
    // thread, after the joins.
    std::atomic<long> serial{0}, failures{0};
    long posted = 0;
    for (auto _ : state) {
        std::vector<std::thread> clients;
        for (int c = 0; c < connections; ++c) {
            clients.emplace_back([&] {
                httplib::Client client("127.0.0.1", server.port());
                // Without this, small writes could be held back by Nagle's algorithm and the
                // figure would show that delay.
                client.set_tcp_nodelay(true);
                client.set_keep_alive(true);
                for (int i = 0; i < perConnection; ++i) {
                    // The counter runs on across threads and iterations, so no key or device
                    // repeats within a run.
                    const std::string n = std::to_string(serial++);
                    std::string body = report;
                    // KEY goes first because it lies behind DEVICE: putting "device-0" (8
                    // characters) over DEVICE (6) would shift everything after it by 2 and make
                    // keyAt wrong.
                    body.replace(keyAt, 3, "session-" + n);
                    body.replace(deviceAt, 6, "device-" + n);
                    auto result = client.Post("/v6/analytics/session", body, "application/json");
                    // An empty result means no HTTP response came, so it is tested before the
                    // status is read.
                    if (!result || result->status != 200) ++failures;
                }
            });
        }
        for (auto& client : clients) client.join();
        posted += connections * perConnection;
    }
    state.counters["reports_per_second"] = benchmark::Counter(static_cast<double>(posted), benchmark::Counter::kIsRate);
    state.counters["failures"] = static_cast<double>(failures.load());
    // A refused report costs far less than a stored one: a figure with refusals in it is no figure.
    if (failures > 0)
        state.SkipWithError((std::to_string(failures.load()) + " of " + std::to_string(posted) + " reports were not stored").c_str());
    // The server is stopped before the directory holding its database is removed.
    server.Stop();
    std::filesystem::remove_all(dir);
}
// Wall time is used because the work runs on other threads while this one mostly waits in join.
BENCHMARK(BM_DevServerIntake)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(SmokeRun() ? 1 : 3);

}  // namespace

BENCHMARK_MAIN();
