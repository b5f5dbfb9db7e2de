#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/http/HttpRequest.h"

namespace platform {

/// Limits of HttpClient.
struct HttpClientOptions {
    long connectTimeoutMs = 10000;  ///< longest wait for a connection, milliseconds
    long totalTimeoutMs = 30000;    ///< longest a transfer may take once started, milliseconds
    size_t maxInFlight = 8;         ///< transfers running at once; the rest wait in order
    /// The longest answer body a request reads unless it asks for another bound; a longer one is
    /// aborted as it passes the bound (or at once, when its Content-Length says so), logged once.
    size_t maxResponseBytes = 1 << 20;
    bool pollEveryFrame = true;     ///< poll from a frame hook (off: the owner calls Poll)
    /// Begin loading the network library at once, on a worker, while the rest starts up (off: at
    /// the first request that needs the network). Off by default: the load costs more CPU than the
    /// whole rest of a short run, and a run whose requests all go to a reserved name never needs it.
    bool loadAtOnce = false;
};

/// The asynchronous HTTP client (libcurl's multi interface). Requests start at once or queue
/// behind the running ones; Poll() advances every transfer without waiting and is run once per frame.
/// The native build loads libcurl on a worker, never on the main thread: requests made meanwhile
/// wait in order and start at the first poll after it is there.
/// TLS peers are always verified. Main thread only.
class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a GET of `url`, reading at most `maxResponseBytes` of its answer (0: the client's bound).
    std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpHeaders& headers = {}, size_t maxResponseBytes = 0);
    /// Starts a POST of `body` to `url`, reading at most `maxResponseBytes` of its answer (0: the client's bound).
    std::shared_ptr<HttpRequest> Post(const std::string& url, const std::string& body,
                                      const HttpHeaders& headers = {}, size_t maxResponseBytes = 0);
    /// Advances the transfers without blocking and finishes those that are over.
    void Poll();
    /// At shutdown only: polls until every transfer has finished or `seconds` have passed, so
    /// that what was sent just before quitting can still leave. Answers whether all finished.
    bool Drain(double seconds) { return DrainUntil(seconds, false); }
    /// At quit: as Drain, but waits only for the transfers that settle something when they end
    /// (an `onFinished`: a report leaving its outbox); the rest end with the process. Nothing to
    /// settle, no wait, however unreachable the peer.
    bool DrainSettling(double seconds) { return DrainUntil(seconds, true); }

    /// Requests started and not yet finished, running or waiting.
    size_t inFlight() const { return _running.size() + _waiting.size(); }
    /// Requests started and not yet finished that have an `onFinished` to run.
    size_t settling() const;

private:
    struct Transfer;

    bool DrainUntil(double seconds, bool settlingOnly);
    /// The request a transfer carries; each transport defines its own transfers.
    static const HttpRequest& RequestOf(const Transfer& transfer);
    std::shared_ptr<HttpRequest> Start(std::shared_ptr<HttpRequest> request);
    void Launch(std::shared_ptr<HttpRequest> request);
    void Finish(void* easy, int result);
    void LaunchWaiting();
    bool NetworkReady();
    static void Settle(HttpRequest& request);
    /// libcurl's callbacks for the answer's body and header lines; `user` is the Transfer.
    static size_t AppendBody(char* data, size_t size, size_t count, void* user);
    static size_t ReadHeaderLine(char* data, size_t size, size_t count, void* user);
    /// Marks `request` failed for an answer past its bound, with one log line.
    static void FailTooLarge(HttpRequest& request);

    HttpClientOptions _options;
    void* _multi = nullptr;
    std::unordered_map<void*, std::unique_ptr<Transfer>> _running;
    std::deque<std::shared_ptr<HttpRequest>> _waiting;
    int _hook = 0;
    std::string _networkMissing;  ///< why the network library is not there; empty while it may come
};

}  // namespace platform
