// The requests' side of the HTTP client, the same whichever transport carries them (libcurl in the
// native build, the browser's fetch in the web build): a request is made, then launched at once or
// queued behind the transfers already in flight.
#include "platform/http/HttpClient.h"

#include "engine/core/Log.h"

namespace platform {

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
    if (_running.size() < _options.maxInFlight) Launch(request);
    else _waiting.push_back(request);
    return request;
}

void HttpClient::Settle(HttpRequest& request) {
    if (!request.onFinished) return;
    auto onFinished = std::move(request.onFinished);
    request.onFinished = nullptr;
    onFinished(request);
}

}  // namespace platform
