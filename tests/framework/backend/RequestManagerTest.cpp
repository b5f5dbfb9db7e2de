/*
 * Runs the request manager against a local HTTP server and checks the addresses it builds, how
 * answers reach callbacks and what is logged. A request with a callback is tracked until a later
 * frame finds it finished and delivers the body, or no value on failure; one without a callback is
 * sent and not tracked. Tests therefore either step frames until a condition holds, or drain the
 * HTTP client first and then step frames by hand. The server's handlers run on its own threads, so
 * the configuration query they record is shared under a mutex.
 */
#include "framework/backend/RequestManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "tests/framework/backend/BackendFixture.h"
#include "base/FrameworkInstance.h"
#include "tests/support/LocalHttpServer.h"

using namespace Varnel::Pubkit;
using backend_testing::BackendFixture;

namespace {

class RequestManagerTest : public BackendFixture {
protected:
    // The routes go in before Start so that no request can meet a half-filled table. UseBackend
    // comes last because the address needs the port that Start obtains.
    void SetUp() override {
        BackendFixture::SetUp();
        // The captured word comes back in the answer, so /v6/ok/first gives "answer first" and a
        // test can tell its answers apart.
        server.server().Get("/v6/ok/(\\w+)", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("answer " + std::string(request.matches[1]), "text/plain");
        });
        server.server().Get("/v6/empty", [](const httplib::Request&, httplib::Response&) {});
        server.server().Get("/v6/config", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(configQueryMutex);
            // Cleared first, so the list describes the latest request alone. Only names are kept,
            // since the test on consent asks which parameters are sent, not their values.
            configQuery.clear();
            for (const auto& [name, value] : request.params) configQuery.push_back(name);
            response.set_content("{}", "application/json");
        });
        server.server().Get("/v6/broken", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("server error page", "text/plain");
        });
        server.server().Post("/v6/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("Content-Type") + "|" + request.body, "text/plain");
        });
        server.Start();
        UseBackend(server.url("/v"));
    }

    // The framework's first frame asks the backend for the configuration; tests that count the
    // requests in flight or their log lines let that one finish first.
    void StartUp() {
        test->StepFrame();
        // A failed ASSERT in a helper returns from the helper only; the test that called it runs
        // on, already marked as failed.
        ASSERT_TRUE(FramesUntil([&] { return requests->pendingCount() == 0; }));
        // Drops the lines of the first frame's own request, so that later counts concern the
        // test's requests alone.
        log.Clear();
    }

    std::vector<std::string> ConfigQuery() {
        std::lock_guard<std::mutex> lock(configQueryMutex);
        return configQuery;
    }

    testing_support::LocalHttpServer server;
    std::mutex configQueryMutex;
    std::vector<std::string> configQuery;  ///< the names in the last configuration request's query
};

}  // namespace

TEST_F(RequestManagerTest, UrlCarriesTheIdentificationQueryWithAnEmptyAdvertisingId) {
    RequestManager::DEV_MODE = false;
    std::string key = framework->vnConfig->deviceKey();
    ASSERT_EQ(requests->GetAdvertisingId(), "");  // asked at the first frame, not yet answered
    // The base ends in "v" and the version and path are appended, giving ".../v6/ads/request". The
    // query opens with "?&", so each parameter, the caller's extra ones included, can be added
    // with a leading "&".
    EXPECT_EQ(requests->GetUrl("ads/request"),
              RequestManager::URL_PROD + "6/ads/request?&game_key=parasol&game_version=0.1.0&game_ab_testing="
              "&device_platform=2&device_key=" + key + "&device_advertising_id=");
    EXPECT_EQ(requests->GetUrl("ads/click", "&ad_id=7"), requests->GetUrl("ads/click") + "&ad_id=7");
    EXPECT_EQ(RequestManager::GetDevicePlatform(), 2);
    EXPECT_EQ(RequestManager::GetPlatform(), e_Platforms::Android);
}

TEST_F(RequestManagerTest, DevModeChoosesTheDevelopmentBaseUnlessProdIsForced) {
    EXPECT_EQ(requests->GetUrlEmpty("analytics/session"), server.url("/v6/analytics/session"));
    // The second argument forces the production base even while development mode is on, as it is
    // here.
    EXPECT_EQ(RequestManager::GetUrlEmptyStatic("analytics/session", true), RequestManager::URL_PROD + "6/analytics/session");
    RequestManager::DEV_MODE = false;
    EXPECT_EQ(requests->GetUrlEmpty("x"), RequestManager::URL_PROD + "6/x");
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // text starts with this prefix.
    EXPECT_EQ(RequestManager::URL_PROD.rfind("https://", 0), 0u);
    EXPECT_EQ(RequestManager::URL_DEV.rfind("http://", 0), 0u);
}

TEST_F(RequestManagerTest, QueryValuesArePercentEncodedButUsualValuesStayAsTheyAre) {
    // Letters, digits and "-", ".", "_" and "~" pass unchanged; any other byte becomes "%" and two
    // upper-case hex digits, so "&" turns into %26. The encoding works on bytes, not characters:
    // the two bytes C3 A9 give two groups.
    struct Case {
        std::string value, encoded;
    } cases[] = {
        {"parasol", "parasol"},
        {"1.38.0", "1.38.0"},
        {"A_b-c~", "A_b-c~"},
        {"0b6f6a4e-2c1f-4a5e-9d7e-3f1c2b4a5d6e", "0b6f6a4e-2c1f-4a5e-9d7e-3f1c2b4a5d6e"},
        {"x&device_key=forged", "x%26device_key%3Dforged"},
        {"a b#c?d/e%", "a%20b%23c%3Fd%2Fe%25"},
        {"\xC3\xA9", "%C3%A9"},
    };
    for (const Case& c : cases) EXPECT_EQ(RequestManager::EscapeQueryValue(c.value), c.encoded) << c.value;
    framework->vnConfig->gameVnId = "my game&x=1";
    // Unescaped, the "&x=1" in this name would split off as a parameter of its own.
    EXPECT_NE(requests->GetUrl("p").find("&game_key=my%20game%26x%3D1&game_version="), std::string::npos);
}

TEST_F(RequestManagerTest, TheAdvertisingIdAnswerIsStoredOnceItIsNotEmpty) {
    ASSERT_TRUE(FramesUntil([&] { return !requests->GetAdvertisingId().empty(); }));
    EXPECT_EQ(requests->GetAdvertisingId(), data->GetAdvertisingId());
    EXPECT_NE(requests->GetUrl("p").find("&device_advertising_id=" + data->GetAdvertisingId()), std::string::npos);
}

TEST_F(RequestManagerTest, AnEmptyAdvertisingIdAnswerKeepsTheStoredOne) {
    Quit();
    test.reset();
    services.reset();
    Boot("", {}, {"device.limitAdTracking=true"});
    // Set after the boot and before the first frame, which is when the device is asked, so the
    // empty answer arrives with a value already stored.
    data->SetAdvertisingId("kept-from-an-earlier-run");
    test->StepSeconds(1);
    EXPECT_EQ(requests->GetAdvertisingId(), "kept-from-an-earlier-run");
}

TEST_F(RequestManagerTest, TwoResponsesFinishedInOneFrameAreDeliveredInTwoFrames) {
    // Needed here because at most one answer is delivered per frame: the configuration's answer
    // would otherwise take one of the two frames counted below.
    StartUp();
    std::vector<std::string> answers;
    requests->SendGet(server.url("/v6/ok/first"), [&](std::optional<std::string> body) { answers.push_back(*body); });
    requests->SendGet(server.url("/v6/ok/second"), [&](std::optional<std::string> body) { answers.push_back(*body); });
    // Let both transfers finish without running the scan, then run frames one by one.
    ASSERT_TRUE(services->http().Drain(10));
    test->StepFrame();
    // Both transfers have ended, yet only the first request's callback has run; the other waits
    // for the next frame.
    EXPECT_EQ(answers, std::vector<std::string>{"answer first"});
    test->StepFrame();
    EXPECT_EQ(answers, (std::vector<std::string>{"answer first", "answer second"}));
    EXPECT_EQ(requests->pendingCount(), 0u);
}

TEST_F(RequestManagerTest, AnHttpErrorCallsBackOnceWithNoBodyAndLogsOneErrorLine) {
    int calls = 0;
    // Starts with a value, so finding none afterwards proves that the callback was handed an
    // absent body.
    std::optional<std::string> body = "unset";
    std::string url = server.url("/v6/broken");
    requests->SendGet(url, [&](std::optional<std::string> answer) {
        ++calls;
        body = answer;
    });
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
    // The wait ends with the first call, so a few more frames are needed for a repeated one to
    // show.
    test->StepFrames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(body.has_value());
    EXPECT_EQ(log.Count("[Pubkit - Request][platform::HttpRequest][ERROR] " + url + " HTTP error 500"), 1);
    EXPECT_EQ(log.Count("[Pubkit - Request][GET] " + url), 1);  // sent once, never again
}

TEST_F(RequestManagerTest, AnUnreachableBackendIsAFailureToo) {
    int calls = 0;
    bool absent = false;
    // The address is taken while the server still runs; afterwards nothing listens on that port
    // and the connection is refused.
    std::string url = server.url("/v6/ok/x");
    server.Stop();
    requests->SendGet(url, [&](std::optional<std::string> answer) {
        ++calls;
        absent = !answer;
    });
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
    EXPECT_TRUE(absent);
    EXPECT_EQ(log.Count("][ERROR] " + url + " "), 1);
}

TEST_F(RequestManagerTest, ARequestWithoutCallbackThatCannotBeSentIsLoggedInEveryBuild) {
    Varnel::Pubkit::FrameworkInstance::activeLogs = 0;  // a store install's request logging
    std::string malformed = server.url("/v6/ok/a?&ads_game_key=a b&c=d");  // a blank: no URL
    std::string unreachable = server.url("/v6/ok/b");
    requests->SendGet(malformed);
    // Lets the first request end before the server stops, so each of the two fails for its own
    // reason: a bad address, then a refused connection.
    ASSERT_TRUE(services->http().Drain(10));
    server.Stop();
    requests->SendPost(unreachable, "{}");
    ASSERT_TRUE(services->http().Drain(10));
    test->StepFrames(2);
    EXPECT_EQ(log.Count("[Pubkit] GET " + malformed + " could not be sent: ", engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("[Pubkit] POST " + unreachable + " could not be sent: ", engine::LogLevel::Warning), 1);
}

TEST_F(RequestManagerTest, AnEmptySuccessPassesEmptyTextAndAPostSendsJson) {
    std::optional<std::string> empty, echo;
    requests->SendGet(server.url("/v6/empty"), [&](std::optional<std::string> answer) { empty = answer; });
    requests->SendPost(server.url("/v6/echo"), R"({"a":1})", [&](std::optional<std::string> answer) { echo = answer; });
    // Tests whether the optionals hold a value, not whether the text is empty, so the empty answer
    // ends the wait as well.
    ASSERT_TRUE(FramesUntil([&] { return empty && echo; }));
    EXPECT_EQ(*empty, "");
    EXPECT_EQ(*echo, R"(application/json|{"a":1})");
    EXPECT_EQ(log.Count("[Pubkit - Request][POST] " + server.url("/v6/echo") + R"( = {"a":1})"), 1);
}

TEST_F(RequestManagerTest, ARequestWithoutCallbackIsNeverTrackedNorLoggedAfterItsSendLine) {
    StartUp();
    requests->SendGet(server.url("/v6/broken"));
    // Checked before any frame runs, so the request was never counted rather than finished early.
    EXPECT_EQ(requests->pendingCount(), 0u);
    ASSERT_TRUE(services->http().Drain(10));
    test->StepFrames(3);
    // The one line is that of the sending; the 500 that came back leaves no trace.
    EXPECT_EQ(log.Count("[Pubkit - Request]"), 1);
}

TEST_F(RequestManagerTest, NoRequestLineIsLoggedWithRequestLoggingOff) {
    Varnel::Pubkit::FrameworkInstance::activeLogs = 1;  // resource loading only
    int calls = 0;
    requests->SendGet(server.url("/v6/broken"), [&](std::optional<std::string>) { ++calls; });
    requests->SendPost(server.url("/v6/echo"), "{}");
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
    EXPECT_EQ(log.Count("[Pubkit - Request]"), 0);
}

TEST_F(RequestManagerTest, ACallbackMaySendAgainAndInFlightRequestsDieWithTheManager) {
    std::atomic<int> hits{0};
    int second = 0;
    requests->SendGet(server.url("/v6/ok/a"), [&](std::optional<std::string>) {
        // Sends from within a delivery, so the manager has to cope with a new tracked request
        // while it is still handling the finished one.
        requests->SendGet(server.url("/v6/ok/b"), [&](std::optional<std::string>) { ++second; });
    });
    ASSERT_TRUE(FramesUntil([&] { return second == 1; }));
    requests->SendGet(server.url("/v6/ok/c"), [&](std::optional<std::string>) { ++hits; });
    Quit();
    test.reset();  // the framework object is destroyed with its request in flight
    // The callback refers to this test's locals and must not run once the manager is gone, even if
    // the answer still arrives.
    EXPECT_EQ(hits.load(), 0);
}

TEST_F(RequestManagerTest, TheConfigurationRequestNamesNoPlayerAndOtherRequestsOnlyWithAnalyticsConsent) {
    for (bool consent : {true, false}) {
        SCOPED_TRACE(consent ? "analytics allowed" : "analytics declined");
        data->SetGdprAnalytics(consent);
        data->SetAdvertisingId("ad-id-1");
        {
            // Emptied so that the wait below can end only on a configuration request of this
            // round.
            std::lock_guard<std::mutex> lock(configQueryMutex);
            configQuery.clear();
        }
        StartUp();
        ASSERT_TRUE(FramesUntil([&] { return !ConfigQuery().empty(); }));
        std::vector<std::string> query = ConfigQuery();
        // Sorted because only the set of names matters, not the order in which they were sent.
        std::sort(query.begin(), query.end());
        EXPECT_EQ(query, (std::vector<std::string>{"device_platform", "game_ab_testing", "game_key", "game_version"}));
        std::string url = requests->GetUrl("ads/request");
        // Comparing with consent checks both directions in one line: the key has to be there when
        // allowed and absent when declined.
        EXPECT_EQ(url.find("device_key=") != std::string::npos, consent) << url;
        // The device's own identifier may have replaced the stored one by now: the one in force counts.
        std::string advertisingId = data->GetAdvertisingId();
        // Searching for an empty text always succeeds at position 0, so the next check would say
        // nothing about an empty identifier.
        ASSERT_FALSE(advertisingId.empty());
        EXPECT_EQ(url.find(advertisingId) != std::string::npos, consent) << url;
        EXPECT_NE(url.find("&game_ab_testing="), std::string::npos);
        Relaunch();
    }
}
