#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// Header lines of a request, as name and value.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

/// One HTTP request started by HttpClient. The client fills it in while it is polled; the caller
/// reads it on the main thread. A request always finishes: with a response, or with an error when
/// the connection fails or a time-out ends it.
class HttpRequest {
public:
    /// The address asked for.
    const std::string& url() const { return _url; }
    /// "GET" or "POST".
    const std::string& method() const { return _method; }
    /// Whether the request has finished, well or not.
    bool isDone() const { return _done; }
    /// Finished with a connection, protocol or time-out error (no usable response).
    bool isNetworkError() const { return _networkError; }
    /// Finished with an HTTP error status (400 or above).
    bool isHttpError() const { return _done && !_networkError && _status >= 400; }
    /// Finished and failed, either way.
    bool isFailed() const { return isNetworkError() || isHttpError(); }
    /// The HTTP status code; 0 without a response.
    long responseCode() const { return _status; }
    /// Why it failed; empty when it did not.
    const std::string& error() const { return _error; }
    /// The response body, as received (also on an HTTP error status).
    const std::string& text() const { return _body; }
    /// The most of the answer's body the request reads; past it the transfer is aborted.
    size_t maxResponseBytes() const { return _maxResponseBytes; }
    /// The answer passed that bound: the request failed, though its status (when one came) stands.
    bool answerTooLarge() const { return _answerTooLarge; }
    /// Seconds the answer's Retry-After asked to wait (its delta-seconds form), -1 without one.
    double retryAfterSeconds() const { return _retryAfterSeconds; }

    /// Called once, on the main thread, as soon as the client sees the request finish (while it is
    /// polled, or drained at quit), before anyone reads it in a frame: for what must be settled
    /// even when no further frame comes. Set it before the next poll; it is released once called.
    std::function<void(const HttpRequest&)> onFinished;

private:
    friend class HttpClient;

    std::string _url;
    std::string _method;
    std::string _requestBody;
    HttpHeaders _headers;
    std::string _body;
    std::string _error;
    long _status = 0;
    size_t _maxResponseBytes = 0;
    bool _answerTooLarge = false;
    double _retryAfterSeconds = -1;
    bool _done = false;
    bool _networkError = false;
};

}  // namespace platform
