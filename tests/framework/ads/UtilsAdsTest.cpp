/*
 * Tests the cross-promotion requests against a real local HTTP server and the box that displays
 * the ad. The fixture points the request code at that server, whose handlers record each target
 * and return a prepared answer. Requests finish in the background, so the tests run frames until
 * the result shows up, and a mutex guards what the server's thread shares with them.
 */
#include "framework/ads/UtilsAds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/ads/Ads.h"
#include "tests/support/FrameworkObject.h"
#include "tests/support/LocalHttpServer.h"

using namespace Varnel::Pubkit;
using testing_support::FrameworkObject;

namespace {

// Redirects RequestManager through its static fields, which outlive a single test, so whatever
// SetUp changes has to be put back by TearDown.
class UtilsAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server().Get("/v6/ads/request", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex);
            queries.push_back(request.target);
            // The answer is read when a request arrives, so a test may swap it between two
            // requests, provided it holds the mutex.
            response.set_content(answer, "application/json");
        });
        server.server().Get("/v6/ads/(display|click)", [this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex);
            queries.push_back(request.target);
        });
        server.Start();
        RequestManager::DEV_MODE = true;
        // The base ends in "/v" because the version digit is added when a request address is
        // built; the handlers above therefore listen under "/v6".
        RequestManager::URL_DEV = server.url("/v");
    }
    void TearDown() override {
        RequestManager::DEV_MODE = false;
        RequestManager::URL_DEV = _defaultDev;
    }
    // Runs frames until `done` holds or five seconds of wall time have passed.
    template <class Done>
    bool RunUntil(FrameworkObject& app, Done done) {
        // A steady clock sets the limit, since the game clock moves by simulated frames and says
        // nothing about how long the server's thread really needs. The short sleep gives that
        // thread time to run.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            app.test.StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    testing_support::LocalHttpServer server;
    std::mutex mutex;  // the server's thread writes what the test reads
    std::string answer;
    std::vector<std::string> queries;
    size_t QueryCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return queries.size();
    }

private:
    // Read while the fixture is constructed, before SetUp overwrites the static field, so TearDown
    // can restore it.
    std::string _defaultDev = RequestManager::URL_DEV;
};

FrameworkObject::Options WithGame(const std::string& id) {
    return {.configure = [id](VNConfig& config) { config.gameVnId = id; }};
}

}  // namespace

TEST_F(UtilsAdsTest, TheBoxsAdIsNamedAfterTheIdentificationQueryInOrder) {
    FrameworkObject app(WithGame("parasol"));
    auto* utils = app.root->AddComponent<UtilsAds>();
    auto* box = app.test.Create("CrossPromo")->AddComponent<Ads>();
    // While the box holds no ad, the address is the plain one without any ad parameters.
    EXPECT_EQ(utils->GetUrl("display"), app.requests->GetUrl("ads/display"));
    box->ad = AdJson{.game_key = "k", .game_id = 12, .video_id = 7, .device_id = 3};
    std::string url = utils->GetUrl("display");
    std::string query = "&ads_game_key=k&ads_game_id=12&ads_device_id=3&ads_video_id=7";
    EXPECT_EQ(url, app.requests->GetUrl("ads/display") + query);

    utils->ClickAd();
    ASSERT_TRUE(RunUntil(app, [&] { return QueryCount() == 1; }));
    EXPECT_NE(queries[0].find("/v6/ads/click?"), std::string::npos);
    // Comparing the tail of the recorded target shows that the ad's parameters come last and in
    // fixed order, after the identification query.
    EXPECT_EQ(queries[0].substr(queries[0].size() - query.size()), query);
}

TEST_F(UtilsAdsTest, ARequestedAdArrivesAsARecordAndAGarbledAnswerAsNone) {
    FrameworkObject app(WithGame("parasol"));
    auto* utils = app.root->AddComponent<UtilsAds>();
    app.test.Create("CrossPromo")->AddComponent<Ads>();
    std::vector<std::optional<AdJson>> answers;
    answer = R"({"data": {"game_key": "g", "game_id": 4, "video_id": 9, "device_id": 2, "link": "https://x", "video": "v.mp4", "name": "Other"}})";
    utils->RequestAd([&](std::optional<AdJson> ad) { answers.push_back(ad); });
    ASSERT_TRUE(RunUntil(app, [&] { return answers.size() == 1; }));
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->name, "Other");
    EXPECT_EQ(answers[0]->game_id, 4);

    {
        // The server's thread may read the answer at any time, so replacing it needs the lock.
        std::lock_guard<std::mutex> lock(mutex);
        answer = "not json";
    }
    utils->RequestAd([&](std::optional<AdJson> ad) { answers.push_back(ad); });
    ASSERT_TRUE(RunUntil(app, [&] { return answers.size() == 2; }));
    // The callback still runs for an unreadable answer, but with an empty optional, so a caller is
    // not left waiting.
    EXPECT_FALSE(answers[1]);
    EXPECT_EQ(app.log.Count("cross-promotion answer is not an ad", engine::LogLevel::Error), 1);
}

TEST_F(UtilsAdsTest, WithoutAGameIdentifierNothingIsAskedAndTheBoxStartsHidden) {
    FrameworkObject app(WithGame(""));
    auto* utils = app.root->AddComponent<UtilsAds>();
    bool called = false;
    utils->RequestAd([&](std::optional<AdJson>) { called = true; });
    // Half a second of frames gives a wrongly sent request the chance to show up before the checks
    // for nothing.
    app.Run(0.5);
    EXPECT_FALSE(called);
    EXPECT_EQ(QueryCount(), 0u);

    engine::GameObject* boxObject = app.test.Create("CrossPromo");
    // The box stays inactive while it is put together, so its button, video and utils fields are
    // filled before activation starts the component.
    boxObject->SetActive(false);
    auto* rect = app.test.Create("Box", boxObject)->AddComponent<engine::RectTransform>();
    auto* button = rect->gameObject().AddComponent<engine::Button>();
    engine::GameObject* video = app.test.Create("Video", boxObject);
    video->SetActive(false);
    auto* box = boxObject->AddComponent<Ads>();
    box->button = button;
    box->videoPlayer = video;
    box->utilsAds = utils;
    boxObject->SetActive(true);
    EXPECT_EQ(BaseManager::CROSSPROMO->get(), box);
    // The box hides by moving its rectangle far to the left rather than by being deactivated; Play
    // moves it back to 0 and switches the video on.
    EXPECT_EQ(rect->localPosition().x, -10000);
    box->Play();
    EXPECT_EQ(rect->localPosition().x, 0);
    EXPECT_TRUE(video->activeSelf());
}
