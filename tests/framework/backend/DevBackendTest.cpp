// The framework's requests as the development backend receives and stores them: the A/B sample
// in each report and in the identification query, the cross-promotion query, and the session report's frame
// buckets and consent-flow fields.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "apps/devserver/server/DevServer.h"
#include "apps/devserver/store/ReportStore.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "framework/ads/Ads.h"
#include "framework/ads/UtilsAds.h"
#include "framework/backend/ReportOutbox.h"
#include "tests/support/FrameworkObject.h"

using namespace Varnel::Pubkit;
using nlohmann::json;
using testing_support::FrameworkObject;

namespace {

class DevBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/parasol-devbackend-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        dir = pattern;
        devserver::DevServerOptions options;
        options.port = 0;
        options.dbPath = dir + "/devserver.db";
        server = std::make_unique<devserver::DevServer>(options);
        ASSERT_EQ(server->Start(), "");
        RequestManager::DEV_MODE = true;
        RequestManager::URL_DEV = server->url("/v");
    }
    void TearDown() override {
        app.reset();
        server.reset();
        RequestManager::DEV_MODE = false;
        RequestManager::URL_DEV = _defaultDev;
        std::filesystem::remove_all(dir);
    }

    /// A launch of the framework on the device's data folder (kept across launches).
    FrameworkObject& Launch(FrameworkObject::Options options = {}) {
        app.reset();
        options.dataDir = dir + "/device";
        std::filesystem::create_directories(options.dataDir);
        app = std::make_unique<FrameworkObject>(std::move(options));
        return *app;
    }

    /// Sends the application to the background for `seconds` and brings it back; while away the
    /// loop may run frames (an unfocused window does) for `framesAway` seconds of it.
    void Background(double seconds, double framesAway = 0) {
        engine::Application::SetPaused(app->test.world(), true);
        app->services->OnApplicationPause(true);
        if (framesAway > 0) app->test.StepSeconds(framesAway);
        app->test.clock().Advance(seconds - framesAway);
        engine::Application::SetPaused(app->test.world(), false);
        app->services->OnApplicationPause(false);
    }

    /// Every stored report with its query, oldest first.
    json Sessions() {
        httplib::Client client("127.0.0.1", server->port());
        auto answer = client.Get("/api/sessions");
        return answer ? json::parse(answer->body) : json::array();
    }

    /// Runs frames (with wall time passing, for the real transfers) until `done`.
    bool FramesUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            app->test.StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    /// The `count`th stored report (with its query), once a trip to the background has posted one.
    json StoredAfterBackground(size_t count) {
        app->test.StepFrame();  // a first frame at least: the report is filled there
        // The sample is drawn once the backend's configuration is known.
        EXPECT_TRUE(FramesUntil([&] { return app->ab->testKnown(); }));
        Background(1);
        EXPECT_TRUE(FramesUntil([&] { return Sessions().size() >= count; })) << "expected " << count << " reports";
        json sessions = Sessions();
        return sessions.size() >= count ? sessions[count - 1] : json();
    }

    /// The sample in the identification query of the requests that carry it (cross-promotion).
    std::string SentSample() {
        std::string url = app->requests->GetUrl("ads/display");
        size_t at = url.find("&game_ab_testing=");
        if (at == std::string::npos) return "(none)";
        at += std::string("&game_ab_testing=").size();
        return url.substr(at, url.find('&', at) - at);
    }
    std::string StoredSample() { return app->services->prefs().GetString("VN_PLAYER_SAMPLE1", "(none)"); }

    std::string dir;
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<FrameworkObject> app;

private:
    std::string _defaultDev = RequestManager::URL_DEV;
};

FrameworkObject::Options Samples(bool developer, std::string forced = "") {
    return {.simulation = {developer ? "app.developerBuild=true" : "app.developerBuild=false"},
            .configure = [forced](VNConfig& config) {
                config.ABSamples = {"a", "b"};
                config.ABForcedSample = forced;
            }};
}

// Its first draw of the shared generator is exactly 1, the top of the unit interval.
constexpr uint32_t kSeedDrawingOne = 19333426;

}  // namespace

TEST_F(DevBackendTest, TheSampleIsDrawnAtTheFirstLaunchAndEveryReportAndQueryCarriesItFromThen) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer build" : "store install");
        std::filesystem::remove_all(dir + "/device");
        size_t before = Sessions().size();
        Launch(Samples(developer));
        json first = StoredAfterBackground(before + 1);
        std::string drawn = StoredSample();
        EXPECT_TRUE(drawn == "1-control" || drawn == "1-a" || drawn == "1-b") << drawn;
        EXPECT_EQ(first["report"]["game_ab_testing"], drawn);
        EXPECT_EQ(SentSample(), drawn);

        Launch(Samples(developer));
        json second = StoredAfterBackground(before + 2);
        EXPECT_EQ(second["report"]["game_ab_testing"], drawn);
        EXPECT_EQ(SentSample(), drawn);
        EXPECT_EQ(StoredSample(), drawn);
    }
}

TEST_F(DevBackendTest, ATestTheBackendStartsOrMovesToANewVersionEnrolsPlayersAtTheirNextLaunch) {
    // Shipped with no test; the backend names one before the player's first launch.
    ASSERT_EQ(server->store().ChangeConfig({{"ABSamples", R"(["fast","slow"])"}}), "");
    const FrameworkObject::Options shippedWithNoTest{.simulation = {"app.developerBuild=false"}};
    Launch(shippedWithNoTest);
    json first = StoredAfterBackground(1);
    std::string drawn = StoredSample();
    EXPECT_TRUE(drawn == "1-control" || drawn == "1-fast" || drawn == "1-slow") << drawn;
    EXPECT_EQ(first["report"]["game_ab_testing"], drawn);

    // The same test: the player keeps their group.
    Launch(shippedWithNoTest);
    EXPECT_EQ(StoredAfterBackground(2)["report"]["game_ab_testing"], drawn);

    // A new version of the test draws anew, from its own samples.
    ASSERT_EQ(server->store().ChangeConfig({{"ABVersion", "2"}, {"ABSamples", R"(["big"])"}}), "");
    Launch(shippedWithNoTest);
    json third = StoredAfterBackground(3);
    std::string redrawn = StoredSample();
    EXPECT_TRUE(redrawn == "2-control" || redrawn == "2-big") << redrawn;
    EXPECT_EQ(third["report"]["game_ab_testing"], redrawn);
}

TEST_F(DevBackendTest, ALevelWonAfterATripToTheBackgroundCountsAsOneAttemptAndOneWin) {
    Launch();
    app->test.StepFrame();
    app->framework->OnGameStarted(1);
    Background(30);
    app->framework->OnGameFinished(true, 0);
    Background(1);
    ASSERT_TRUE(FramesUntil([&] { return Sessions().size() >= 2; }));
    httplib::Client client("127.0.0.1", server->port());
    json funnel = json::parse(client.Get("/api/analyses")->body)["funnel"];
    ASSERT_EQ(funnel.size(), 1u);
    EXPECT_EQ(funnel[0]["attempts"], 1);
    EXPECT_EQ(funnel[0]["wins"], 1);
    EXPECT_EQ(funnel[0]["stops"], 0);
}

TEST_F(DevBackendTest, AForcedSampleIsWhatADeveloperBuildSendsAndTheDrawStaysStored) {
    struct Case {
        bool developer;
        const char* sent;
    } cases[] = {{true, "1-b"}, {false, "1-a"}};
    size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.developer ? "developer build" : "store install");
        Launch({.simulation = Samples(c.developer).simulation,
                .configure = Samples(c.developer, " b").configure,
                .prepare = [](platform::Services& services) { services.prefs().SetString("VN_PLAYER_SAMPLE1", "1-a"); }});
        json stored = StoredAfterBackground(++count);
        EXPECT_EQ(stored["report"]["game_ab_testing"], c.sent);
        EXPECT_EQ(SentSample(), c.sent);
        EXPECT_EQ(StoredSample(), "1-a");
    }
}

TEST_F(DevBackendTest, ADrawOfExactlyOneJoinsTheLastSample) {
    engine::Random::InitState(kSeedDrawingOne);
    ASSERT_EQ(engine::Random::value(), 1.0f);
    Launch(Samples(false));
    engine::Random::InitState(kSeedDrawingOne);  // the first draw of the run is the sample's
    json stored = StoredAfterBackground(1);
    EXPECT_EQ(stored["report"]["game_ab_testing"], "1-b");
    EXPECT_EQ(StoredSample(), "1-b");
}

TEST_F(DevBackendTest, TheCrossPromotionQueryNamesTheCampaignWhateverItsKeyHolds) {
    Launch({.configure = [](VNConfig& config) { config.gameVnId = "parasol"; }});
    auto* utils = app->root->AddComponent<UtilsAds>();
    auto* box = app->test.Create("CrossPromo")->AddComponent<Ads>();
    const char* keys[] = {"x&c=d", "a b&c=d", "plain", "#frag?q=1%20/é"};
    for (const char* key : keys) {
        box->ad = AdJson{.game_key = key, .game_id = 12, .video_id = 7, .device_id = 3};
        utils->DisplayAd();
        utils->ClickAd();
    }
    auto counted = [&] {
        auto actions = server->store().AdActions();
        for (const char* key : keys)
            if (actions[key]["display"] != 1 || actions[key]["click"] != 1) return false;
        return true;
    };
    EXPECT_TRUE(FramesUntil(counted));
    auto actions = server->store().AdActions();
    EXPECT_EQ(actions.size(), std::size(keys)) << "a key added or lost a campaign";
    EXPECT_EQ(app->log.Count("could not be sent"), 0);
}

TEST_F(DevBackendTest, TimeAwayCountsInNoFrameBucketWhileAFullScreenAdStaysUp) {
    // Frames of the loop while away: none on a phone or a hidden page, some in an unfocused window.
    for (double framesAway : {0.0, 5.0}) {
        SCOPED_TRACE(framesAway > 0 ? "frames while away" : "no frames while away");
        std::filesystem::remove_all(dir + "/device");
        size_t before = Sessions().size();
        Launch({.simulation = {"ads.displayDuration=-1"}});
        app->Run(21);  // the first interval; the ten loading frames count apart
        ASSERT_FALSE(app->ads->ShowInterstitial());  // the run's first request is declined
        ASSERT_TRUE(app->ads->ShowInterstitial());
        app->Run(1.2);
        ASSERT_TRUE(app->ads->interstitialVisible());
        Background(60, framesAway);
        app->Run(2.2);  // the ad is still up after the return
        app->mediation().CloseAd();
        app->Run(2.0);
        json stored = StoredAfterBackground(before + 2);
        json atTheReturn = Sessions()[before]["report"]["session"];
        EXPECT_EQ(atTheReturn["time_no_ads"], 21);
        EXPECT_EQ(atTheReturn["time_ads"], 1);
        EXPECT_EQ(stored["report"]["session"]["time_no_ads"], 23);
        EXPECT_EQ(stored["report"]["session"]["time_ads"], 3);
        EXPECT_EQ(stored["report"]["session"]["fps_ads"], 60);
    }
}

TEST_F(DevBackendTest, TheReportCarriesTheAdPolicysConsentFlowFields) {
    Launch();
    app->Run(0.5);
    json fresh = StoredAfterBackground(1)["report"]["session"];
    EXPECT_EQ(fresh["is_consent_flow_shown"], false);
    EXPECT_EQ(fresh["consent_flow_status"], 0);
    app->ads->isConsentFlowShown = true;
    app->ads->consentFlowStatus = 2;
    json shown = StoredAfterBackground(2)["report"]["session"];
    EXPECT_EQ(shown["is_consent_flow_shown"], true);
    EXPECT_EQ(shown["consent_flow_status"], 2);
}

// Twelve launches while the backend is down leave 24 reports waiting; when it is back, with its
// per-device limit far below what the outbox would send unpaced, the drain meets 429s, waits as
// they ask, and every report is stored exactly once.
TEST_F(DevBackendTest, ReportsWaitingThroughAnOutageAreEachStoredOnceDespiteTheRateLimit) {
    int port = server->port();
    server.reset();
    for (int launch = 0; launch < 12; ++launch) {
        Launch();
        for (int session = 0; session < 2; ++session) {
            app->test.StepFrame();
            Background(1);
            ASSERT_TRUE(FramesUntil([&] { return app->analytics->reportsInFlight() == 0; }));
        }
    }
    ASSERT_EQ(app->analytics->outbox()->Count(), 24);

    devserver::DevServerOptions options;
    options.port = port;
    options.dbPath = dir + "/devserver.db";
    options.deviceReportsPerSecond = 5;
    options.deviceReportBurst = 2;
    server = std::make_unique<devserver::DevServer>(options);
    ASSERT_EQ(server->Start(), "");
    Launch({.configure = [](VNConfig& config) { config.activeLogs = 2; }});  // the requests' log lines
    app->test.StepFrame();  // the start: the outbox opens and the drain begins
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (app->analytics->outbox()->Count() > 0 && std::chrono::steady_clock::now() < end) {
        app->test.StepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(app->analytics->outbox()->Count(), 0);
    json sessions = Sessions();
    EXPECT_EQ(sessions.size(), 24u);
    for (const json& session : sessions) EXPECT_EQ(session["deliveries"], 1) << session["key"];
    EXPECT_EQ(app->log.Count("dropped"), 0);
    EXPECT_GT(app->log.Count("HTTP error 429"), 0);  // the limit was met, and held against no report
}
