// Session reports reach the backend whatever it does: down, failing, silent, answering garbage.
#include <gtest/gtest.h>

#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "framework/backend/ReportOutbox.h"
#include "tests/framework/backend/BackendFixture.h"
#include "tests/framework/backend/ReportCollector.h"

using namespace Varnel::Pubkit;
using backend_testing::BackendFixture;
using backend_testing::ReportCollector;

namespace {

// A socket on 127.0.0.1 that listens; with `reply` set, it accepts each connection, writes the
// reply and closes it; without, connections complete in the kernel and then hang forever.
class RawServer {
public:
    explicit RawServer(std::string reply = "") : _reply(std::move(reply)) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Value initialisation leaves sin_port at 0, so bind lets the kernel pick a free port.
        // Tests that run side by side therefore never fight over a fixed number.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_fd, 16);
        // bind does not write the chosen port back into the address, so getsockname has to ask the
        // socket for it. _port holds it in host byte order, ready for base().
        socklen_t length = sizeof address;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        // Started last, once the socket listens and _port is set, because Serve uses _fd at once.
        // Without a reply there is no thread, and the destructor's joinable() check skips the
        // join.
        if (!_reply.empty()) _thread = std::thread([this] { Serve(); });
    }
    ~RawServer() {
        // The order matters: _stop ends the loop after a connection being served, and shutdown
        // wakes a thread blocked in accept, which on Linux close alone does not do. Without the
        // wake-up the join would wait forever.
        _stop = true;
        ::shutdown(_fd, SHUT_RDWR);
        ::close(_fd);
        if (_thread.joinable()) _thread.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(_port) + "/v"; }
    int port() const { return _port; }

private:
    void Serve() {
        while (!_stop) {
            int client = ::accept(_fd, nullptr, nullptr);
            // This is the normal way out: accept fails once the destructor has shut the listening
            // socket down.
            if (client < 0) return;
            // One read is enough, since the reply is the same whatever was asked. MSG_NOSIGNAL
            // below turns a client that has already gone into an error from send rather than a
            // SIGPIPE that would end the whole test process.
            char request[4096];
            (void)::recv(client, request, sizeof request, 0);
            (void)::send(client, _reply.data(), _reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    std::string _reply;
    int _fd = -1;
    int _port = 0;
    // Atomic because the destructor writes it on the test's thread while Serve reads it on its
    // own.
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

class ReportDeliveryTest : public BackendFixture {
protected:
    // The managers' first frame (SetUp boots without a backend chosen: each test picks its own).
    void Start(const std::string& base, platform::HttpClientOptions http = {}) {
        UseBackend(base);
        // HTTP options are handed over at boot, so another timeout needs the running app and its
        // services torn down and booted again. Only totalTimeoutMs is compared: a test that
        // changes some other option alone keeps the services it has.
        if (http.totalTimeoutMs != platform::HttpClientOptions{}.totalTimeoutMs) {
            Quit();
            test.reset();
            services.reset();
            Boot("", http);
        }
        test->StepFrame();
    }
    // Steps frames until no report is in flight. That says only that each transfer ended, not how,
    // so a test looks at the outbox or the collector afterwards.
    bool Settled() {
        return FramesUntil([&] { return analytics->reportsInFlight() == 0; });
    }
    // Returns a copy, to be taken before Background() or Quit(): these post the current session,
    // and the next one has another key.
    std::string SessionKey() const { return *analytics->appData().session->key; }
    // Looks at the ten oldest waiting reports at most. With nothing at that index, at() throws and
    // the test fails there instead of reading past the end.
    std::string StoredKey(size_t index = 0) { return analytics->outbox()->Waiting(10).at(index).key; }
};

}  // namespace

TEST_F(ReportDeliveryTest, AReportPostedWhileTheBackendIsDownArrivesAtTheNextStart) {
    int port;
    {
        ReportCollector probe;  // a port where nothing listens once it is gone
        port = probe.port();
    }
    Start("http://127.0.0.1:" + std::to_string(port) + "/v");
    analytics->OnGameStarted(1);
    analytics->OnGameFinished(true);
    std::string key = SessionKey();
    auto unixNow = [] {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    };
    // made_at has whole seconds, so the two readings bracket it inclusively: a post made in second
    // 1000 and settled in second 1001 may only carry 1000 or 1001.
    int64_t before = unixNow();
    Background();
    ASSERT_TRUE(Settled());
    int64_t after = unixNow();
    ASSERT_EQ(analytics->outbox()->Count(), 1);
    EXPECT_EQ(analytics->outbox()->Waiting(1)[0].tries, 1);
    // When it was made travels in the address the outbox keeps.
    std::string url = analytics->outbox()->Waiting(1)[0].url;
    size_t at = url.find("?made_at=");
    ASSERT_NE(at, std::string::npos) << url;
    // "?made_at=" is 9 characters long, so the rest of the address is the number itself. It is the
    // first parameter, as the "?" shows.
    std::string made = url.substr(at + 9);
    EXPECT_GE(std::stoll(made), before);
    EXPECT_LE(std::stoll(made), after);

    // Listens on the port the failed post was addressed to, now that the probe has released it.
    ReportCollector backend(port);
    Relaunch();  // the session of the quit waits too: the two go one after the other
    ASSERT_TRUE(FramesUntil([&] { return analytics->outbox()->Count() == 0 && analytics->reportsInFlight() == 0; }));
    // The one game won above gives 1. Had no report with this key come, reportWithKey would return
    // null, whose missing fields read as null and fail the comparison without a throw.
    EXPECT_EQ(backend.reportWithKey(key)["session"]["nb_win"], 1);
    for (const std::string& sent : backend.madeAt()) EXPECT_EQ(sent, made);
    EXPECT_EQ(analytics->outbox()->Count(), 0);
}

TEST_F(ReportDeliveryTest, AServerErrorKeepsTheReportUntilAReturnToTheForegroundDeliversIt) {
    ReportCollector backend;
    backend.status = 500;
    Start(backend.base());
    std::string first = SessionKey();
    Background();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(StoredKey(), first);

    backend.status = 200;
    std::string second = SessionKey();
    Background();  // posts the second session; the return sends the first again
    // Three posts: the one answered with 500, then the second session and the repeat of the first.
    ASSERT_TRUE(FramesUntil([&] { return backend.count() == 3 && analytics->reportsInFlight() == 0; }));
    EXPECT_EQ(analytics->outbox()->Count(), 0);
    // Index 0 is the refused first try. The two after it may come in either order, so they are
    // compared as a set.
    std::set<std::string> delivered = {backend.report(1)["session"]["key"], backend.report(2)["session"]["key"]};
    EXPECT_EQ(delivered, (std::set<std::string>{first, second}));
}

TEST_F(ReportDeliveryTest, ANeverAnsweringServerTimesOutWhileFramesRunOn) {
    RawServer silent;
    platform::HttpClientOptions http;
    // Reaches the client only through the second boot in Start, which happens when the value
    // differs from the default.
    http.totalTimeoutMs = 300;
    Start(silent.base(), http);
    std::string key = SessionKey();
    Background();
    uint64_t before = engine::Time::frameCount();
    ASSERT_TRUE(Settled());
    EXPECT_GT(engine::Time::frameCount() - before, 2u);  // the wait never held a frame
    EXPECT_EQ(StoredKey(), key);
}

TEST_F(ReportDeliveryTest, AnAnswerThatIsNotHttpKeepsTheReport) {
    RawServer garbage("\x16\x03\x01 this is not HTTP at all\r\n\r\n");
    Start(garbage.base());
    std::string key = SessionKey();
    Background();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(StoredKey(), key);
    // An exchange that connects but yields no HTTP status counts as one failed try, just like a
    // connection refused.
    EXPECT_EQ(analytics->outbox()->Waiting(1)[0].tries, 1);
}

TEST_F(ReportDeliveryTest, ASuccessfulAnswerIsNotReadSoGarbageOrTenMegabytesStillCountAsTaken) {
    // Each round has its own collector on its own port, and Start points the running app at it, so
    // the count of 1 below holds per round.
    for (std::string answer : {std::string("}{ not json"), std::string(10 * 1024 * 1024, 'x')}) {
        ReportCollector backend;
        backend.answer = answer;
        Start(backend.base());
        Background();
        uint64_t before = engine::Time::frameCount();
        ASSERT_TRUE(Settled());
        EXPECT_GE(engine::Time::frameCount() - before, 1u);
        EXPECT_EQ(backend.count(), 1u);
        EXPECT_EQ(analytics->outbox()->Count(), 0) << answer.size();
    }
}

TEST_F(ReportDeliveryTest, AReportTakenWhileTheClientDrainsAtQuitIsNotSentAgain) {
    ReportCollector backend;
    Start(backend.base());
    std::string key = SessionKey();
    Quit();  // no frame reads the answer any more: the transfer's end settles it
    // Waits for open transfers without stepping a frame; true means that all of them ended in
    // time.
    ASSERT_TRUE(services->http().Drain(5));
    Relaunch();
    // Settled() alone would hold at once with nothing in flight. The thirty frames give a wrong
    // second sending time to start.
    for (int i = 0; i < 30; ++i) test->StepFrame();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(backend.count(), 1u);
    EXPECT_EQ(backend.report(0)["session"]["key"], key);
    EXPECT_EQ(analytics->outbox()->Count(), 0);
}

TEST_F(ReportDeliveryTest, AReportStillInFlightAtQuitIsSentAgainUnderTheSameKey) {
    std::string key;
    int port;
    {
        RawServer silent;
        port = silent.port();
        Start(silent.base());
        key = SessionKey();
        Quit();
        // False because the silent server never answers: the transfer is still open, so the outbox
        // has to keep the report. The block's end then closes that server and frees its port for
        // the collector.
        EXPECT_FALSE(services->http().Drain(0.2));
    }
    ReportCollector backend(port);
    Relaunch();
    ASSERT_TRUE(FramesUntil([&] { return backend.count() >= 1 && analytics->reportsInFlight() == 0; }));
    EXPECT_EQ(backend.report(0)["session"]["key"], key);
    EXPECT_EQ(analytics->outbox()->Count(), 0);
}

TEST_F(ReportDeliveryTest, WaitingReportsAreSentOneAtATimeOldestFirst) {
    int port;
    {
        ReportCollector probe;
        port = probe.port();
    }
    Start("http://127.0.0.1:" + std::to_string(port) + "/v");
    std::vector<std::string> keys;
    // Each round waits until its failed post has settled before the next session is posted, so
    // keys lists the sessions in the order the outbox got them.
    for (int i = 0; i < 7; ++i) {
        keys.push_back(SessionKey());
        Background();
        ASSERT_TRUE(Settled());
    }
    keys.push_back(SessionKey());
    Quit();  // the eighth, posted at quit, waits too
    ReportCollector backend(port);
    Relaunch();
    // Seven sessions from the loop and the one posted at quit make eight.
    ASSERT_TRUE(FramesUntil([&] { return backend.count() >= 8 && analytics->reportsInFlight() == 0; }));
    EXPECT_EQ(analytics->outbox()->Count(), 0);
    ASSERT_EQ(backend.count(), 8u);
    // The collector appends reports as they arrive, so reports sent side by side could land in
    // another order than keys and fail here.
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(backend.report(i)["session"]["key"], keys[i]) << i;
}

// A day and more of banners in the foreground: the report is posted when full and the session goes
// on in a new one, the game in progress with it, so that no report outgrows what the backend takes.
TEST_F(ReportDeliveryTest, AFullReportIsSentAndTheSessionGoesOnInANewOneWithItsGame) {
    ReportCollector backend;
    Start(backend.base());
    // Started before the banners so that a game is in progress when the report fills up.
    analytics->OnGameStarted(4);
    AdData banner;
    banner.revenue = 0.0002f;
    banner.country_code = "FR";
    banner.network_name = "SimNetwork";
    // The 40-character identifiers make each record long, so that the size check on the body below
    // means something.
    banner.ad_unit_id = std::string(40, 'u');
    banner.network_placement = std::string(40, 'p');
    banner.placement = "home_banner";
    banner.creative_id = std::string(40, 'c');
    // Counts from 1, so MAX_REPORT_RECORDS - 1 banners go in beside the game already started. With
    // a limit of 10 that would be 9 banners and 1 game.
    for (size_t i = 1; i < AnalyticsManager::MAX_REPORT_RECORDS; ++i) analytics->GetSession().ads_banner.push_back(banner);
    std::string firstKey = SessionKey();
    // Nothing goes to the background here: frames alone have to notice the full report and post
    // it.
    ASSERT_TRUE(FramesUntil([&] { return backend.count() == 1 && analytics->reportsInFlight() == 0; }));
    analytics->OnGameFinished(true);
    Background();
    ASSERT_TRUE(FramesUntil([&] { return backend.count() == 2 && analytics->reportsInFlight() == 0; }));
    auto first = backend.report(0)["session"], second = backend.report(1)["session"];
    EXPECT_EQ(first["key"], firstKey);
    EXPECT_LT(backend.bodies()[0].size(), 1'000'000u);
    EXPECT_EQ(first["ads_banner"].size(), AnalyticsManager::MAX_REPORT_RECORDS - 1);
    EXPECT_EQ(first["games"].size(), 0u);
    EXPECT_EQ(first["nb_start"], 0);
    EXPECT_NE(second["key"], firstKey);
    ASSERT_EQ(second["games"].size(), 1u);
    EXPECT_EQ(second["games"][0]["level"], 4);
    EXPECT_EQ(second["games"][0]["status"], "WIN");
    EXPECT_EQ(second["nb_win"], 1);
    // nb_start is 0 in both reports: the game left the first one while still running and counts in
    // the second as a win.
    EXPECT_EQ(second["nb_start"], 0);
    EXPECT_EQ(second["ads_banner"].size(), 0u);
}

TEST_F(ReportDeliveryTest, AReportRefusedAsTooLargeIsLoggedOnceAndNotSentAgain) {
    ReportCollector backend;
    backend.status = 413;
    Start(backend.base());
    std::string key = SessionKey();
    Background();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(analytics->outbox()->Count(), 0);
    EXPECT_EQ(log.Count("too large (413)", engine::LogLevel::Error), 1);
    backend.status = 200;
    Relaunch();
    for (int i = 0; i < 30; ++i) test->StepFrame();
    ASSERT_TRUE(Settled());
    // Starts at 1 because report 0 is the refused one and does bear this key. How many follow is
    // left open, since the session posted at quit may arrive too.
    for (size_t i = 1; i < backend.count(); ++i) EXPECT_NE(backend.report(i)["session"]["key"], key);
    EXPECT_EQ(log.Count("too large (413)", engine::LogLevel::Error), 1);
}

// The rate limit's answer is no failure of the report: the outbox waits as long as it asks, then
// sends the report again, and only a success takes it out.
TEST_F(ReportDeliveryTest, A429WaitsAsRetryAfterAsksAndIsNeverHeldAgainstTheReport) {
    ReportCollector backend;
    backend.status = 429;
    backend.retryAfter = "30";
    Start(backend.base());
    std::string key = SessionKey();
    Background();
    ASSERT_TRUE(Settled());
    ASSERT_EQ(backend.count(), 1u);
    for (int i = 0; i < 280; ++i) test->StepFrame(0.1);  // 28 s: still waiting
    EXPECT_EQ(backend.count(), 1u);
    backend.status = 200;
    // The last 2 of the 30 seconds pass in these frames. The status is already 200 by then, so the
    // second try is taken.
    ASSERT_TRUE(FramesUntil([&] { return analytics->outbox()->Count() == 0 && analytics->reportsInFlight() == 0; }));
    EXPECT_EQ(backend.count(), 2u);
    EXPECT_EQ(backend.report(1)["session"]["key"], key);
    EXPECT_EQ(log.Count("dropped"), 0);
}

TEST_F(ReportDeliveryTest, AReportRefusedForWhatItIsIsDroppedAndTheNextReportTellsIt) {
    ReportCollector backend;
    backend.status = 400;
    Start(backend.base());
    std::string refused = SessionKey();
    Background();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(analytics->outbox()->Count(), 0);
    EXPECT_EQ(log.Count("the backend refused the report " + refused + " (400); it is dropped", engine::LogLevel::Error), 1);
    backend.status = 200;
    for (int i = 0; i < 2; ++i) {
        Background();
        // Report 0 was the refused one, so the rounds wait for totals of 2 and 3, and events(1)
        // and events(2) read the two reports that followed it.
        ASSERT_TRUE(FramesUntil([&] { return backend.count() == 2u + i && analytics->reportsInFlight() == 0; }));
    }
    auto events = [&](size_t index) { return backend.report(index)["session"]["events"]; };
    EXPECT_EQ(events(1)["reports_dropped"], 1);
    EXPECT_FALSE(events(2).contains("reports_dropped"));  // told once
}
