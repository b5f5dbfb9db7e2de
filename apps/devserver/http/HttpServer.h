#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace devserver {

/// One request as the server read it: the path and the query's fields percent-decoded, the body
/// whole (never larger than the limit).
struct HttpRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;  ///< in the order they came
    std::vector<std::pair<std::string, std::string>> headers;  ///< the header fields, in the order they came
    std::string body;
    std::string acceptEncoding;  ///< the Accept-Encoding header as sent ("" without one)
    std::string peer;            ///< the client's address ("" when it cannot be told)

    bool HasParam(const std::string& name) const;
    /// The first value of `name`, "" when there is none.
    std::string Param(const std::string& name) const;
    /// The first header field called `name` (in any case), "" when there is none.
    std::string Header(const std::string& name) const;
};

struct HttpResponse {
    /// Sends the answer of a deferred request; call it once, from any thread.
    using Reply = std::function<void(HttpResponse)>;

    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  ///< beyond Content-Type and Content-Length
    /// Set by a handler that answers later: called when the handler returns, with the Reply that
    /// sends the answer. The connection waits for it; the loop serves the others meanwhile.
    std::function<void(Reply)> deferred;
};

/// What one client may make the server hold, and for how long.
struct HttpLimits {
    size_t maxBodyBytes = 1 << 20;    ///< larger bodies, in any framing, are refused with 413 as soon as they pass it
    /// The request line and header fields together, up to the blank line; beyond: 431. Each chunk
    /// line of a chunked body (size and extensions), the extensions of all its chunks together,
    /// and its trailer are held to it too (beyond: 431), so that framing never holds more.
    size_t maxHeaderBytes = 16 << 10;
    size_t maxHeaderFields = 100;      ///< beyond: 431
    std::chrono::milliseconds requestTimeout{10000};  ///< from the wait for a request to its last body byte; then 408
    std::chrono::milliseconds writeTimeout{10000};    ///< for the answer to be taken
    size_t maxConnections = 10000;     ///< connections beyond are closed as they come
    /// Connections one client address may hold at once; beyond, its new ones are closed as they come.
    size_t maxConnectionsPerClient = 256;
    /// Near the cap (this many connections short of it), every new connection sheds the
    /// connection that has waited longest for a request, so a new client still gets in.
    size_t reservedConnections = 100;
};

/// An HTTP/1.1 server on an event loop: a few threads serve any number of connections, so a slow
/// client holds nothing but its own socket, and it is dropped at the request deadline. Every
/// request is read within the limits above, so a connection holds at most about a header and a
/// body; refusals are answered at once with {"error": reason} and the connection is closed after
/// them.
class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

    HttpServer(HttpLimits limits, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Opens the listening socket on `host`:`port` (0: any free port); a port another socket
    /// listens on is an error unless `sharePort` (then both must have asked for it). Answers "" or
    /// what went wrong, naming the address.
    std::string Listen(const std::string& host, int port, bool sharePort);
    int port() const { return _port; }
    /// Serves on `threads` threads of its own until Stop.
    void Start(int threads);
    void Stop();

    struct Loop;  ///< the event loop and what its connections share

private:
    std::unique_ptr<Loop> _loop;
    std::vector<std::thread> _threads;
    int _port = 0;
};

}  // namespace devserver
