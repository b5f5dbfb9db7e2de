// The requests' side of the HTTP client, the same whichever transport carries them (libcurl in the
// native build, the browser's fetch in the web build): a request is made, then launched at once or
// queued behind the transfers already in flight.
#include "platform/http/HttpClient.h"

#include <algorithm>
#include <cctype>
#include "engine/core/Log.h"

namespace platform {
namespace {

// The host of `url` when it lies in the reserved top-level domain "invalid", which never resolves
// (RFC 6761): a name server asked about it can only say no, and one that is slow to say so holds a
// report for seconds. Empty for any other host.
std::string ReservedUnresolvableHost(const std::string& url) {
    size_t scheme = url.find("://");
    size_t begin = scheme == std::string::npos ? 0 : scheme + 3;
    size_t end = std::min(url.find_first_of("/?#", begin), url.size());
    std::string host = url.substr(begin, end - begin);
    if (size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    if (host.empty() || host[0] == '[') return "";
    if (size_t port = host.find(':'); port != std::string::npos) host.erase(port);
    std::string name = host;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!name.empty() && name.back() == '.') name.pop_back();
    constexpr const char* kSuffix = ".invalid";
    bool reserved = name == "invalid" || (name.size() > 8 && name.compare(name.size() - 8, 8, kSuffix) == 0);
    return reserved ? host : "";
}

}  // namespace

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, const HttpHeaders& headers,
                                             size_t maxResponseBytes) {
    auto request = std::make_shared<HttpRequest>();
    request->_url = url;
    request->_method = "GET";
    request->_headers = headers;
    request->_maxResponseBytes = maxResponseBytes ? maxResponseBytes : _options.maxResponseBytes;
    return Start(std::move(request));
}

std::shared_ptr<HttpRequest> HttpClient::Post(const std::string& url, const std::string& body,
                                              const HttpHeaders& headers, size_t maxResponseBytes) {
    auto request = std::make_shared<HttpRequest>();
    request->_url = url;
    request->_method = "POST";
    request->_requestBody = body;
    request->_headers = headers;
    request->_maxResponseBytes = maxResponseBytes ? maxResponseBytes : _options.maxResponseBytes;
    return Start(std::move(request));
}

void HttpClient::FailTooLarge(HttpRequest& request) {
    request._networkError = true;
    request._answerTooLarge = true;
    request._body.clear();
    request._error = "the answer is larger than " + std::to_string(request._maxResponseBytes) + " bytes";
    engine::Log::Warning("HTTP: " + request._method + " " + request._url + ": " + request._error + "; the transfer is aborted");
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::shared_ptr<HttpRequest> request) {
    if (std::string host = ReservedUnresolvableHost(request->_url); !host.empty()) {
        request->_done = request->_networkError = true;
        request->_error = "Could not resolve host: " + host + " (a reserved name that never resolves)";
        return request;
    }
    if (_running.size() < _options.maxInFlight) Launch(request);
    else _waiting.push_back(request);
    return request;
}

size_t HttpClient::settling() const {
    size_t count = 0;
    for (const auto& [key, transfer] : _running) count += RequestOf(*transfer).onFinished != nullptr;
    for (const auto& request : _waiting) count += request->onFinished != nullptr;
    return count;
}

void HttpClient::Settle(HttpRequest& request) {
    if (!request.onFinished) return;
    auto onFinished = std::move(request.onFinished);
    request.onFinished = nullptr;
    onFinished(request);
}

}  // namespace platform
