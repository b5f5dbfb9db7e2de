#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace platform {

struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpClient::HttpClient(HttpClientOptions options) : _options(options) {
    if (_options.maxInFlight == 0) _options.maxInFlight = 1;
    InitialiseCurlOnce();
    _multi = curl_multi_init();
    if (_options.pollEveryFrame) _hook = engine::MainThread::AddFrameHook([this](double) { Poll(); });
}

HttpClient::~HttpClient() {
    if (_hook) engine::MainThread::RemoveFrameHook(_hook);
    for (auto& [easy, transfer] : _running) {
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(easy));
        curl_easy_cleanup(static_cast<CURL*>(easy));
        curl_slist_free_all(transfer->headers);
    }
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

void HttpClient::Launch(std::shared_ptr<HttpRequest> request) {
    CURL* easy = curl_easy_init();
    if (!easy || !_multi) {
        request->_done = request->_networkError = true;
        request->_error = "cannot create a transfer";
        if (easy) curl_easy_cleanup(easy);
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    curl_easy_setopt(easy, CURLOPT_URL, request->_url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, _options.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, _options.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request->_body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    if (request->_method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->_requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->_requestBody.data());
    }
    for (const auto& [name, value] : request->_headers)
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    CURLMcode added = curl_multi_add_handle(static_cast<CURLM*>(_multi), easy);
    if (added != CURLM_OK) {
        request->_done = request->_networkError = true;
        request->_error = curl_multi_strerror(added);
        curl_slist_free_all(transfer->headers);
        curl_easy_cleanup(easy);
        return;
    }
    _running.emplace(easy, std::move(transfer));
}

void HttpClient::Poll() {
    if (_running.empty()) return;
    int stillRunning = 0;
    CURLMcode code = curl_multi_perform(static_cast<CURLM*>(_multi), &stillRunning);
    if (code != CURLM_OK) engine::Log::Error(std::string("HTTP: ") + curl_multi_strerror(code));
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(_multi), &queued))
        if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
    LaunchWaiting();
}

bool HttpClient::Drain(double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (inFlight() > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        curl_multi_poll(static_cast<CURLM*>(_multi), nullptr, 0, static_cast<int>(std::min<long long>(left.count(), 50)),
                        nullptr);
        Poll();
    }
    return true;
}

void HttpClient::Finish(void* handle, int result) {
    CURL* easy = static_cast<CURL*>(handle);
    auto found = _running.find(easy);
    if (found == _running.end()) return;
    Transfer& transfer = *found->second;
    HttpRequest& request = *transfer.request;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &request._status);
    if (result != CURLE_OK) {
        request._networkError = true;
        request._error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(static_cast<CURLcode>(result));
    } else if (request._status >= 400) {
        request._error = "HTTP error " + std::to_string(request._status);
    }
    request._done = true;
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(transfer.headers);
    std::shared_ptr<HttpRequest> finished = std::move(transfer.request);
    _running.erase(found);
    Settle(*finished);
}

void HttpClient::LaunchWaiting() {
    while (!_waiting.empty() && _running.size() < _options.maxInFlight) {
        auto request = std::move(_waiting.front());
        _waiting.pop_front();
        Launch(std::move(request));
    }
}

}  // namespace platform
