/*
 * Drives the analytics through simulated frames, pauses and quits, then checks the JSON its
 * sessions produce. Most tests play games or step frames, close the session by a pause, SessionEnd
 * or Quit, and wait for the report at the local collector before reading it. Frames are stepped
 * both to advance play and to let real transfers finish, so counts and times are settled by
 * closing the session before the wait. When two reports are expected, they are told apart by
 * session key or by content, not by arrival order.
 */
#include "framework/backend/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/backend/ReportOutbox.h"
#include "tests/framework/backend/BackendFixture.h"
#include "tests/framework/backend/ReportCollector.h"

using namespace Varnel::Pubkit;
using backend_testing::BackendFixture;
using nlohmann::json;

namespace {

class AnalyticsManagerTest : public BackendFixture {
protected:
    // The address is switched before the base builds the managers, so the first frame already
    // works against the collector.
    void SetUp() override {
        UseBackend(backend.base());
        BackendFixture::SetUp();
        // The managers' first frame: the report is filled, a session opens. Frames of binary-exact
        // lengths keep the truncated game-clock milliseconds exact.
        test->StepFrame(0.125);
    }

    // Waiting for the in-flight count to reach zero as well means the client has also handled the
    // answers. More reports than `count` still pass, so tests that forbid extras check the exact
    // count themselves.
    bool ReportsArrive(size_t count) {
        return FramesUntil([&] { return backend.count() >= count && analytics->reportsInFlight() == 0; });
    }

    // As a fixture member it outlives the services, which TearDown destroys before any member
    // goes.
    backend_testing::ReportCollector backend;
};

}  // namespace

TEST_F(AnalyticsManagerTest, ASessionWithAWinAndALossIsPostedAtThePause) {
    analytics->OnGameStarted(4);
    // 12 x 0.125 s = 1.5 s, the playtime of 1500 expected below.
    test->StepFrames(12, 0.125);
    analytics->OnGameFinished(true, 2.5f);
    analytics->OnGameStarted(5);
    analytics->OnGameFinished(false);
    // Copied before the pause, because the return replaces the session and its key.
    std::string key = *analytics->appData().session->key;
    Background();
    ASSERT_TRUE(ReportsArrive(1));
    json session = backend.report(0)["session"];
    EXPECT_EQ(session["key"], key);
    // Counts starts left without a finish, not all starts: both games ended, so it is 0.
    EXPECT_EQ(session["nb_start"], 0);
    EXPECT_EQ(session["nb_win"], 1);
    EXPECT_EQ(session["nb_lose"], 1);
    ASSERT_EQ(session["games"].size(), 2u);
    EXPECT_EQ(session["games"][0], json::parse(R"({"level":4,"score":2.5,"status":"WIN","playtime":1500})"));
    EXPECT_EQ(session["games"][1]["status"], "LOSE");
    EXPECT_EQ(session["is_first"], true);
    EXPECT_EQ(session["mmp"], "ADJUST");
    EXPECT_EQ(session["tenjin"], nullptr);
    EXPECT_EQ(session["app_tracking_status"], "");
    EXPECT_EQ(backend.report(0)["sdk_version"], "1.38.0");
    EXPECT_NE(*analytics->appData().session->key, key);  // the return opened a new session
}

TEST_F(AnalyticsManagerTest, AGameInProgressAtThePauseGoesOnAfterTheReturnAndIsReportedOnceWhereItEnds) {
    analytics->OnGameStarted(2);
    test->StepFrames(8, 0.125);
    std::string pausedKey = *analytics->appData().session->key;
    Background();
    // Background includes the return, so this is already the key of the session that follows.
    std::string nextKey = *analytics->appData().session->key;
    test->StepFrames(4, 0.125);
    analytics->OnGameFinished(true);
    analytics->SessionEnd();
    ASSERT_TRUE(ReportsArrive(2));
    // The two transfers may finish in either order, so each report is looked up by its key.
    json first = backend.reportWithKey(pausedKey)["session"], second = backend.reportWithKey(nextKey)["session"];
    EXPECT_EQ(first["nb_start"], 0);
    EXPECT_EQ(first["games"], json::array());
    ASSERT_EQ(second["games"].size(), 1u);
    EXPECT_EQ(second["games"][0]["level"], 2);
    EXPECT_EQ(second["games"][0]["status"], "WIN");
    // (8 + 4) x 0.125 s = 1.5 s. Counting the 5 s away would give 6500, which the upper bound
    // rules out.
    EXPECT_GE(second["games"][0]["playtime"], 1500);  // its whole time in play, before and after
    EXPECT_LT(second["games"][0]["playtime"], 2000);
    EXPECT_EQ(second["nb_start"], 0);
    EXPECT_EQ(second["nb_win"], 1);
}

TEST_F(AnalyticsManagerTest, AGameLeftInTheBackgroundAtQuitIsReportedAsTheAttemptItWas) {
    analytics->OnGameStarted(3);
    test->StepFrames(8, 0.125);
    // Pauses by hand instead of through Background, which would also return; the quit has to come
    // while the application is still away.
    engine::Application::SetPaused(test->world(), true);
    services->OnApplicationPause(true);
    Quit();
    // No frame is stepped after Quit, so the transfers are finished through the HTTP client
    // directly.
    ASSERT_TRUE(services->http().Drain(5));
    ASSERT_EQ(backend.count(), 2u);
    std::vector<json> games{backend.report(0)["session"]["games"], backend.report(1)["session"]["games"]};
    // Arrival order is not fixed; sorting by the number of games puts the empty report of the
    // pause first.
    std::sort(games.begin(), games.end(), [](const json& a, const json& b) { return a.size() < b.size(); });
    EXPECT_EQ(games[0], json::array());  // the report of the pause
    ASSERT_EQ(games[1].size(), 1u);
    EXPECT_EQ(games[1][0]["level"], 3);
    EXPECT_EQ(games[1][0]["status"], "START");
}

TEST_F(AnalyticsManagerTest, ASecondStartSupersedesTheUnfinishedGame) {
    analytics->OnGameStarted(1);
    test->StepFrames(4, 0.125);
    // The same level again: a start closes the open game even when the level number matches, and
    // play time begins anew.
    analytics->OnGameStarted(1);
    test->StepFrames(2, 0.125);
    analytics->OnGameFinished(false);
    analytics->SessionEnd();
    ASSERT_TRUE(ReportsArrive(1));
    json session = backend.report(0)["session"];
    EXPECT_EQ(session["nb_start"], 1);  // two starts, one finish
    EXPECT_EQ(session["games"][0]["status"], "START");
    // The superseded game stops at the second start: 4 x 125 ms = 500, and the next one gets only
    // its own 2 x 125 ms = 250.
    EXPECT_EQ(session["games"][0]["playtime"], 500);
    EXPECT_EQ(session["games"][1]["status"], "LOSE");
    EXPECT_EQ(session["games"][1]["playtime"], 250);
}

TEST_F(AnalyticsManagerTest, FrameRatesCountLoadingFramesApartAndSplitFramesByAds) {
    // Exact binary fractions: 1/64 s frames without an ad, 1/32 s frames with one.
    test->StepFrames(9, 0.5);  // with the first frame above, the ten loading frames
    // 128 / 64 = 2 s without an ad; the 64 frames of 1/32 s below make another 2 s with one.
    test->StepFrames(128, 1.0 / 64);
    analytics->adVisible = true;
    test->StepFrames(64, 1.0 / 32);
    analytics->SessionEnd();
    ASSERT_TRUE(ReportsArrive(1));
    json session = backend.report(0)["session"];
    // The sum is 4.625 s, so 5 shows that the time is rounded and not cut off.
    EXPECT_EQ(session["time_load"], 5);  // 9 x 0.5 s and the first 0.125 s frame
    EXPECT_EQ(session["time_no_ads"], 2);
    EXPECT_EQ(session["time_ads"], 2);
    EXPECT_EQ(session["fps_no_ads"], 64);
    EXPECT_EQ(session["fps_ads"], 32);
    // All frames after loading over their whole time: (128 + 64) / (2 + 2) = 48.
    EXPECT_EQ(session["fps"], 48);
}

// The frame totals carry over from one session to the next: 120 frames before the pause and 60
// after it make 180 frames in 3 s, a rate of 60. The 600 s away would swamp both figures if they
// were counted.
TEST_F(AnalyticsManagerTest, WithoutAnAdTheAdRateIsZeroAndTheTimeAwayIsNotCounted) {
    test->StepFrames(9);
    test->StepFrames(120);
    Background(600);
    std::string key = *analytics->appData().session->key;
    test->StepFrames(60);
    analytics->SessionEnd();
    ASSERT_TRUE(ReportsArrive(2));
    json session = backend.reportWithKey(key)["session"];
    EXPECT_EQ(session["fps_ads"], 0);
    EXPECT_EQ(session["time_ads"], 0);
    EXPECT_EQ(session["fps_no_ads"], 60);
    EXPECT_EQ(session["time_no_ads"], 3);
}

// 59.5 becomes 60, 60.5 also 60 and 61.5 becomes 62. Zero seconds gives a rate of 0 instead of a
// division by zero.
TEST_F(AnalyticsManagerTest, AverageRatesRoundHalvesToEven) {
    struct Case {
        int frames;
        float seconds;
        int rate;
    } cases[] = {{119, 2.0f, 60}, {121, 2.0f, 60}, {123, 2.0f, 62}, {0, 1.0f, 0}, {10, 0.0f, 0}, {59, 1.0f, 59}};
    for (const Case& c : cases)
        EXPECT_EQ(AnalyticsManager::AverageRate(c.frames, c.seconds), c.rate) << c.frames << " / " << c.seconds;
}

TEST_F(AnalyticsManagerTest, WithoutAnalyticsConsentNothingIsPostedAndSessionsStillTurnOver) {
    data->SetGdprAnalytics(false);
    std::string key = *analytics->appData().session->key;
    Background();
    // Ends the session that the return opened, so two sessions close without consent.
    analytics->SessionEnd();
    // Gives an unwanted post time to arrive before its absence is checked.
    test->StepSeconds(0.5);
    EXPECT_EQ(backend.count(), 0u);
    // The reports are not kept for later either: the outbox holds none.
    EXPECT_EQ(analytics->outbox()->Count(), 0);
    EXPECT_FALSE(analytics->hasSession());
    analytics->SessionStart();
    EXPECT_NE(*analytics->appData().session->key, key);
}

TEST_F(AnalyticsManagerTest, TwoPausesWithoutAReturnPostOnce) {
    engine::Application::SetPaused(test->world(), true);
    engine::Application::SetPaused(test->world(), true);
    engine::Application::SetPaused(test->world(), false);
    ASSERT_TRUE(ReportsArrive(1));
    // ReportsArrive returns at the first report; these extra frames give a duplicate the chance to
    // show itself.
    test->StepSeconds(0.2);
    EXPECT_EQ(backend.count(), 1u);
}

// The amounts of one key add up, 2 + 2 = 4, while 16 and -1 leave no entry. A repeated event keeps
// the place of its first call.
TEST_F(AnalyticsManagerTest, CustomEventsCountOnlyKeysZeroToFifteenInFirstAddedOrder) {
    analytics->InterstitialShow();
    analytics->AddCustomEvent(3, 2);
    analytics->AddCustomEvent(3, 2);
    analytics->AddCustomEvent(16);
    analytics->AddCustomEvent(-1);
    analytics->InterstitialShow();
    analytics->BannerClick();
    // Compared as text, since parsing into a json object would sort the keys and lose the order
    // under test.
    EXPECT_EQ(analytics->GetSessionJson().find(R"("events":{"interstitial_show":2,"custom_event_3":4,"banner_click":1})") !=
                  std::string::npos,
              true)
        << analytics->GetSessionJson();
}

TEST_F(AnalyticsManagerTest, WithNeitherPartnerTheMeasurementPartnerIsEmpty) {
    // Adjust takes precedence while both are enabled, so clearing it uncovers Tenjin. The answer
    // follows the configuration at each call.
    framework->vnConfig->MmpAdjust = false;
    EXPECT_EQ(analytics->GetMMP(), "TENJIN");
    framework->vnConfig->MmpTenjin = false;
    EXPECT_EQ(analytics->GetMMP(), "");
}

TEST_F(AnalyticsManagerTest, ARevenueReportInTheBackgroundIsPostedWithTheNextSession) {
    engine::Application::SetPaused(test->world(), true);
    AdData banner;
    banner.revenue = 0.0125f;
    banner.ad_unit_id = "banner-unit";
    // GetSession supplies a session here even though the pause has just closed the last one.
    analytics->GetSession().ads_banner.push_back(banner);  // as the ad policy records a paid impression
    // Read while still away: finding the final report under this key proves that the return kept
    // this session instead of opening another.
    std::string key = *analytics->appData().session->key;
    engine::Application::SetPaused(test->world(), false);
    analytics->BannerShow();
    Quit();
    ASSERT_TRUE(services->http().Drain(5));
    ASSERT_EQ(backend.count(), 2u);
    json session = backend.reportWithKey(key)["session"];
    // The float must be written in its short form; widened to double, 0.0125f would not equal
    // 0.0125.
    EXPECT_EQ(session["ads_banner"][0]["revenue"], 0.0125);
    EXPECT_EQ(session["ads_banner"][0]["ad_unit_id"], "banner-unit");
    EXPECT_EQ(session["ads_banner"][0]["placement"], nullptr);
    EXPECT_EQ(session["events"]["banner_show"], 1);
}

TEST_F(AnalyticsManagerTest, PauseAndResumeBeforeTheFirstFrameAreIgnored) {
    // SetUp has already run a first frame, so the test boots again to get managers that have had
    // none.
    Quit();
    // The world goes before the services, as in TearDown; Boot alone would replace the services
    // while the old world still stood.
    test.reset();
    services.reset();
    Boot();
    engine::Application::SetPaused(test->world(), true);
    engine::Application::SetPaused(test->world(), false);
    EXPECT_FALSE(analytics->hasSession());
    test->StepFrame();
    EXPECT_TRUE(analytics->hasSession());
    EXPECT_EQ(backend.count(), 0u);
}

TEST_F(AnalyticsManagerTest, TheFrameworkForwardsOneStartAndOneFinishOfALevel) {
    EXPECT_EQ(framework->analyticsManager.get(), analytics);
    EXPECT_EQ(framework->requestManager.get(), requests);
    framework->OnGameStarted(3);
    // Passed on, this would supersede the first game and leave a second entry and an nb_start of
    // 1.
    framework->OnGameStarted(3);  // a second start without a finish is ignored
    framework->OnGameFinished(true, 0);
    framework->OnGameFinished(false, 0);  // and so is a finish without a start
    const SessionData& session = *analytics->appData().session;
    ASSERT_EQ(session.games.size(), 1u);
    EXPECT_EQ(session.games[0].level, 3);
    EXPECT_EQ(session.games[0].status, "WIN");
    EXPECT_EQ(session.nb_win, 1);
    EXPECT_EQ(session.nb_lose, 0);
    EXPECT_EQ(session.nb_start, 0);
}
