/*
 * Tests the HTTP client against real sockets on the loopback address. One helper server answers by
 * path and another accepts connections and stays silent, which covers success, error statuses,
 * oversized answers, refusals and time-outs. Requests are started on the test's thread and finish
 * while frames are run or the client is drained, so a test must do one of the two before it reads
 * a result. Several tests also look at whether libcurl is mapped into the process, which stays so
 * from one test to the next.
 */
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A real HTTP server on 127.0.0.1 at an ephemeral port, serving on its own thread.
class LocalServer {
public:
    LocalServer() {
        // Turns off the delay that TCP may put on small packets, so short answers leave at once.
        _server.set_tcp_nodelay(true);
        // Sixteen workers let many requests be served side by side. The server takes ownership of
        // the pool.
        _server.new_task_queue = [] { return new httplib::ThreadPool(16); };
        // Without the header its value is empty and the answer is "hello " with the trailing
        // space, which one test relies on.
        _server.Get("/hello", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("hello " + request.get_header_value("X-Game"), "text/plain");
        });
        // Joins the content type and the body with a bar, so a single comparison checks that both
        // arrived.
        _server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("Content-Type") + "|" + request.body, "text/plain");
        });
        // The digits in the path become the status: /status/404 answers 404 with "body of 404".
        _server.Get("/status/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
            response.status = std::stoi(request.matches[1]);
            response.set_content("body of " + std::string(request.matches[1]), "text/plain");
        });
        _server.Get("/n/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.matches[1], "text/plain");
        });
        // An answer without end, in chunks of 64 KB.
        _server.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
            // The provider never reports that it is done. The stream ends when a write fails,
            // which happens once the client has closed the connection.
            response.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
                static const std::string piece(64 * 1024, ' ');
                return sink.write(piece.data(), piece.size());
            });
        });
        _server.Get("/bytes/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::string(std::stoul(request.matches[1]), 'x'), "text/plain");
        });
        _server.Get("/busy", [](const httplib::Request&, httplib::Response& response) {
            response.status = 429;
            response.set_header("Retry-After", "7");
        });
        // Binding comes before the thread starts, so the port is known and fixed when the
        // constructor returns. The wait below then holds back the test until the server is
        // running.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        // Listening blocks its thread until the server is stopped, so joining first would wait
        // forever.
        _server.stop();
        _thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};

// A socket that listens and never answers: connections complete in the kernel and then hang.
class SilentServer {
public:
    SilentServer() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the system picks a free one.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_fd, 64);
        // Asks which port was picked. The length goes in as the size of the buffer and comes back
        // as the size used.
        socklen_t length = sizeof address;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        // The port is stored in network byte order and has to be turned round before it is printed
        // in a URL.
        _port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(_fd); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

private:
    int _fd = -1;
    int _port = 0;
};

int UnusedPort() {
    SilentServer probe;  // bound and closed again: nothing listens there afterwards
    // Cutting off the prefix leaves the port and a slash, such as "40000/", and stoi stops at the
    // slash.
    return std::stoi(probe.url().substr(std::string("http://127.0.0.1:").size()));
}

// Runs frames until every request is done or `limit` passes.
bool RunFramesUntilDone(const std::vector<std::shared_ptr<HttpRequest>>& requests,
                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    // The limit is real time, while the time passed to the frames is a separate count that starts
    // at 0 and grows by a sixtieth each round.
    auto end = Clock::now() + limit;
    double time = 0;
    while (Clock::now() < end) {
        engine::MainThread::RunFrame(time += 1.0 / 60);
        bool all = true;
        for (const auto& request : requests) all = all && request->isDone();
        if (all) return true;
        // Gives the network threads time to work between frames and keeps this loop from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Looks for the library's name in the list of files mapped into this process, as Linux reports it.
// If that list can't be opened the answer is false.
bool LibcurlMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libcurl") != std::string::npos) return true;
    return false;
}

// The network library comes on a worker; what is asked for meanwhile waits, and no frame does.
TEST(HttpClient, TheNetworkLibraryIsLoadedWithTheFirstRequestAndNeverBlocksTheFrame) {
    // Once mapped, the library would make the check for its absence fail whatever this client
    // does, so the test runs only when nothing has loaded it before.
    if (LibcurlMapped()) GTEST_SKIP() << "an earlier test in this process made a request";
    LocalServer server;
    HttpClientOptions options;
    options.loadAtOnce = false;
    HttpClient client(options);
    // Frames alone, with no request made, must not bring the library in.
    for (int i = 0; i < 3; ++i) engine::MainThread::RunFrame(0.0);
    EXPECT_FALSE(LibcurlMapped());
    auto first = client.Get(server.url("/hello"));
    auto second = client.Post(server.url("/echo"), "{}", {{"Content-Type", "application/json"}});
    EXPECT_FALSE(first->isDone());  // asked for, not waited for
    // Both requests count as in flight although the library may still be loading, so the second is
    // queued and not refused.
    EXPECT_EQ(client.inFlight(), 2u);
    ASSERT_TRUE(client.Drain(10));
    EXPECT_TRUE(LibcurlMapped());
    EXPECT_EQ(first->text(), "hello ");
    EXPECT_EQ(second->text(), "application/json|{}");
}

TEST(HttpClient, GetDeliversHeadersAndReadsTheBody) {
    LocalServer server;
    HttpClient client;
    auto request = client.Get(server.url("/hello"), {{"X-Game", "parasol"}});
    EXPECT_FALSE(request->isDone());
    ASSERT_TRUE(RunFramesUntilDone({request}));
    EXPECT_FALSE(request->isFailed());
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "hello parasol");
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST(HttpClient, PostDeliversBodyAndContentType) {
    LocalServer server;
    HttpClient client;
    // The accented letter takes two bytes in UTF-8, so a length counted in characters would cut
    // the body short.
    std::string body = R"({"session":{"nb_win":2},"text":"é"})";
    auto request = client.Post(server.url("/echo"), body, {{"Content-Type", "application/json"}});
    ASSERT_TRUE(RunFramesUntilDone({request}));
    EXPECT_FALSE(request->isFailed());
    EXPECT_EQ(request->method(), "POST");
    EXPECT_EQ(request->text(), "application/json|" + body);
}

TEST(HttpClient, ErrorStatusesAreFailuresWithTheirStatusAndBody) {
    LocalServer server;
    HttpClient client;
    for (int status : {404, 500}) {
        auto request = client.Get(server.url("/status/" + std::to_string(status)));
        ASSERT_TRUE(RunFramesUntilDone({request}));
        EXPECT_TRUE(request->isFailed()) << status;
        EXPECT_TRUE(request->isHttpError()) << status;
        // An answer with an error status is a failure but not a network error: the server was
        // reached, and the body stays readable.
        EXPECT_FALSE(request->isNetworkError()) << status;
        EXPECT_EQ(request->responseCode(), status);
        EXPECT_NE(request->error().find(std::to_string(status)), std::string::npos) << request->error();
        EXPECT_EQ(request->text(), "body of " + std::to_string(status));
    }
}

// However long the answer, no more than the request's bound is read; the transfer ends as it
// passes it, with one log line, and the request has failed.
TEST(HttpClient, AnAnswerPastItsBoundIsAbortedAsItPassesIt) {
    LocalServer server;
    HttpClient client;
    std::vector<std::string> warnings;
    int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.level == engine::LogLevel::Warning) warnings.push_back(entry.message);
    });
    struct Case {
        std::string path;
        size_t bound;
        bool fits;
    } cases[] = {
        {"/endless", 100 * 1024, false},      // chunked: cut as it passes the bound
        {"/bytes/300000", 100 * 1024, false},  // its Content-Length says so before the body comes
        {"/bytes/1000", 1000, true},
        {"/bytes/2000000", 0, false},          // the client's own bound, 1 MB
    };
    for (const Case& c : cases) {
        warnings.clear();
        auto request = client.Get(server.url(c.path), {}, c.bound);
        ASSERT_TRUE(RunFramesUntilDone({request})) << c.path;  // an endless answer read whole never ends
        EXPECT_EQ(request->isFailed(), !c.fits) << c.path;
        if (c.fits) {
            EXPECT_EQ(request->text().size(), 1000u);
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        EXPECT_TRUE(request->isNetworkError()) << c.path;
        // What was read before the cut is not handed out, so a caller can't take part of an answer
        // for the whole.
        EXPECT_EQ(request->text(), "") << c.path;
        // Puts the default in place of 0, because the message names the bound that was really
        // applied.
        std::string bound = std::to_string(c.bound ? c.bound : HttpClientOptions{}.maxResponseBytes);
        EXPECT_EQ(request->error(), "the answer is larger than " + bound + " bytes") << c.path;
        ASSERT_EQ(warnings.size(), 1u) << c.path;
        EXPECT_NE(warnings[0].find(c.path), std::string::npos) << warnings[0];
    }
    // The sink writes to a list local to this test, so it has to be removed before that list goes.
    engine::Log::RemoveSink(sink);
}

TEST(HttpClient, RetryAfterIsReadFromTheAnswer) {
    LocalServer server;
    HttpClient client;
    auto busy = client.Get(server.url("/busy"));
    auto plain = client.Get(server.url("/hello"));
    ASSERT_TRUE(RunFramesUntilDone({busy, plain}));
    EXPECT_EQ(busy->responseCode(), 429);
    EXPECT_EQ(busy->retryAfterSeconds(), 7);
    // -1 means that the answer had no such header, which keeps it apart from a wait of 0 seconds.
    EXPECT_EQ(plain->retryAfterSeconds(), -1);
}

TEST(HttpClient, ConnectionRefusedIsANetworkError) {
    HttpClient client;
    auto request = client.Get("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/");
    ASSERT_TRUE(RunFramesUntilDone({request}));
    EXPECT_TRUE(request->isNetworkError());
    // No answer came, so there is no status to report.
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_FALSE(request->error().empty());
}

TEST(HttpClient, ASilentServerEndsInTheTimeOut) {
    SilentServer server;
    // The system completes the connection by itself, so the connect limit of 200 ms is met and the
    // total limit of 300 ms ends the request.
    HttpClient client({.connectTimeoutMs = 200, .totalTimeoutMs = 300});
    auto started = Clock::now();
    auto request = client.Get(server.url());
    ASSERT_TRUE(RunFramesUntilDone({request}, std::chrono::seconds(5)));
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
    // Guards against a request that fails at once for another reason. The bound sits 50 ms under
    // the limit to allow for timer differences.
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(250));
}

TEST(HttpClient, OnlySchemesOfTheWebAreFetched) {
    HttpClient client;
    auto request = client.Get("file:///etc/passwd");
    ASSERT_TRUE(RunFramesUntilDone({request}));
    EXPECT_TRUE(request->isNetworkError());
    // An empty text shows that nothing of the local file came through.
    EXPECT_EQ(request->text(), "");
}

// Names in the reserved domain "invalid" never resolve: the request fails at once, without a
// lookup and without loading the network library; the same letters elsewhere in a URL do not count.
TEST(HttpClient, AHostInTheReservedInvalidDomainFailsAtOnce) {
    // Earlier tests may have loaded the library already. Its absence can be checked at the end
    // only if it was absent here.
    bool loadedBefore = LibcurlMapped();
    HttpClient client;
    // The host has to be picked out of the whole URL: the cases cover a path, capitals, a trailing
    // dot with a port, and a user name with a password in front.
    for (const char* url : {"https://api.pubkit.invalid/v/session", "http://INVALID/", "http://a.b.Invalid.:8080/x",
                            "http://user:pw@api.invalid/"}) {
        auto request = client.Post(url, "{}");
        // Done without a single frame run, so the failure is settled inside the call itself.
        EXPECT_TRUE(request->isDone()) << url;
        EXPECT_TRUE(request->isNetworkError()) << url;
        EXPECT_NE(request->error().find("reserved name"), std::string::npos) << request->error();
    }
    EXPECT_EQ(client.inFlight(), 0u);
    if (!loadedBefore) {
        EXPECT_FALSE(LibcurlMapped());
    }

    SilentServer server;
    std::string port = server.url().substr(std::string("http://127.0.0.1:").size());
    // Here the reserved letters stand in the path, in the query and in the user name, while the
    // host is the loopback address. These requests must really be started, and the silent server
    // keeps them open.
    for (const std::string& url : {server.url() + "x.invalid", server.url() + "?to=a.invalid",
                                   "http://a.invalid@127.0.0.1:" + port}) {
        auto request = client.Get(url);
        EXPECT_FALSE(request->isDone()) << url;
    }
    EXPECT_EQ(client.inFlight(), 3u);
}

// At quit only what settles something is waited for: a fetch nobody will read is left behind.
TEST(HttpClient, DrainingAtQuitWaitsOnlyForTransfersThatSettleSomething) {
    LocalServer server;
    SilentServer silent;
    // The time-outs are far longer than the waits below, so a request to the silent server can't
    // finish by timing out and blur the result.
    HttpClient client({.connectTimeoutMs = 5000, .totalTimeoutMs = 5000});
    auto unread = client.Get(silent.url());
    auto started = Clock::now();
    EXPECT_TRUE(client.DrainSettling(3));
    // Returning well before the 3 seconds allowed shows that the pending fetch was not waited for.
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_FALSE(unread->isDone());

    auto report = client.Post(server.url("/echo"), "{}", {{"Content-Type", "application/json"}});
    int settled = 0;
    // Having a callback is what makes a transfer count as settling. It is set after the request is
    // started and still counts, because completion is delivered later.
    report->onFinished = [&settled](const HttpRequest& finished) { settled += !finished.isFailed(); };
    // The unread fetch is still in flight but has no callback, so it is left out of this count.
    EXPECT_EQ(client.settling(), 1u);
    EXPECT_TRUE(client.DrainSettling(10));
    EXPECT_EQ(settled, 1);
    EXPECT_FALSE(unread->isDone());

    auto hanging = client.Post(silent.url(), "{}");
    // An empty callback is enough: whether one is set decides, not what it does.
    hanging->onFinished = [](const HttpRequest&) {};
    EXPECT_FALSE(client.DrainSettling(0.2));  // bounded: what does not end in time is left too
    EXPECT_FALSE(hanging->isDone());
}

TEST(HttpClient, TwoHundredRequestsInFlightAllComplete) {
    LocalServer server;
    HttpClient client;
    std::vector<std::shared_ptr<HttpRequest>> requests;
    // All are started before any frame is run, so they are in flight together, far more than the
    // server's sixteen workers can answer at once.
    for (int i = 0; i < 200; ++i) requests.push_back(client.Get(server.url("/n/" + std::to_string(i))));
    EXPECT_EQ(client.inFlight(), 200u);
    ASSERT_TRUE(RunFramesUntilDone(requests, std::chrono::seconds(30)));
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(requests[i]->isFailed()) << i << " " << requests[i]->error();
        // Each path carries its own number and the server sends it back, so answers delivered to
        // the wrong request would show.
        EXPECT_EQ(requests[i]->text(), std::to_string(i));
    }
    EXPECT_EQ(client.inFlight(), 0u);
}

}  // namespace
}  // namespace platform
