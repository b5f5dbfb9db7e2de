/*
 * Runs HTTP requests over one libcurl multi handle without blocking the frame. A request reaches
 * Launch directly or through the waiting queue; Launch builds an easy handle and a Transfer, and
 * puts both in _running. Poll then drives every running transfer and passes completed ones to
 * Finish, which writes the outcome into the request, releases the libcurl objects and calls
 * Settle. NetworkReady gates all of this, because the library loads on a worker thread and may
 * arrive late or fail.
 */
#include "platform/http/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "platform/http/CurlLibrary.h"

namespace platform {

// What one running transfer needs until Finish. It shares ownership of the request, since
// libcurl's callbacks write into it and its body is read from it during the upload.
struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;  ///< the answer passed the request's bound
};

// Past the request's bound nothing more is kept: a short count makes libcurl abort the transfer.
size_t HttpClient::AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::string& body = transfer->request->_body;
    // A body of exactly the bound is accepted. With a bound of 1000 and 900 bytes kept, a chunk of
    // 200 makes 1100 and is refused whole. The flag tells Finish why the transfer failed, as
    // libcurl itself reports just a write error.
    if (body.size() + size * count > transfer->request->_maxResponseBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    body.append(data, size * count);
    return size * count;
}

// Only Retry-After is read from the answer's header, in its delta-seconds form.
size_t HttpClient::ReadHeaderLine(char* data, size_t size, size_t count, void* user) {
    std::string_view line(data, size * count);
    // Each answer's header starts with its status line (after a redirect or a 100 Continue, again).
    if (line.rfind("HTTP/", 0) == 0) static_cast<Transfer*>(user)->request->_retryAfterSeconds = -1;
    constexpr std::string_view kName = "retry-after:";
    if (line.size() > kName.size()) {
        bool named = true;
        for (size_t i = 0; i < kName.size() && named; ++i)
            named = std::tolower(static_cast<unsigned char>(line[i])) == kName[i];
        if (named) {
            // libcurl's header data has no terminating zero, so strtod gets a copy. "Retry-After:
            // 120" yields 120; a date yields no number, end stays at the start, and the value
            // remains -1.
            std::string value(line.substr(kName.size()));
            char* end = nullptr;
            double seconds = std::strtod(value.c_str(), &end);
            if (end != value.c_str() && seconds >= 0 && seconds < 1e7)
                static_cast<Transfer*>(user)->request->_retryAfterSeconds = seconds;
        }
    }
    return size * count;
}

HttpClient::HttpClient(HttpClientOptions options) : _options(options) {
    // With a limit of zero LaunchWaiting would never start a queued request.
    if (_options.maxInFlight == 0) _options.maxInFlight = 1;
    if (_options.loadAtOnce) CurlLibrary::StartLoading();
    if (_options.pollEveryFrame) _hook = engine::MainThread::AddFrameHook([this](double) { Poll(); });
}

HttpClient::~HttpClient() {
    // The hook captures this, so it goes before anything it uses is torn down.
    if (_hook) engine::MainThread::RemoveFrameHook(_hook);
    // A load still running when the process ends would set up TLS while the process tears down.
    CurlLibrary::FinishLoading();
    const CurlLibrary* curl = CurlLibrary::Get();
    if (!curl || !_multi) return;
    // Easy handles leave the multi handle before it is cleaned up, and each header list is freed
    // after the handle that points to it.
    for (auto& [easy, transfer] : _running) {
        curl->multi_remove_handle(static_cast<CURLM*>(_multi), static_cast<CURL*>(easy));
        curl->easy_cleanup(static_cast<CURL*>(easy));
        curl->slist_free_all(transfer->headers);
    }
    curl->multi_cleanup(static_cast<CURLM*>(_multi));
}

// Whether transfers can start: the library is loaded and the client's multi handle made. Until
// then requests wait in order; when the library cannot be loaded they fail, named.
bool HttpClient::NetworkReady() {
    // On a false return, an empty _networkMissing means the library is still loading and requests
    // may wait; a text there means they fail with it.
    if (_multi) return true;
    if (const CurlLibrary* curl = CurlLibrary::Get()) {
        _multi = curl->multi_init();
        if (_multi) return true;
        _networkMissing = "cannot create the transfer queue";
    } else if (!CurlLibrary::Failed(_networkMissing)) {
        CurlLibrary::StartLoading();
        return false;
    }
    // Logged just when requests are queued, so a later Launch that fails for the same reason adds
    // no line.
    if (!_waiting.empty()) engine::Log::Error("HTTP: " + _networkMissing + "; requests fail");
    while (!_waiting.empty()) {
        std::shared_ptr<HttpRequest> request = std::move(_waiting.front());
        _waiting.pop_front();
        request->_done = request->_networkError = true;
        request->_error = _networkMissing;
    }
    return false;
}

// Does not check maxInFlight itself; LaunchWaiting does that before calling. Failures here mark
// the request done at once, without going through Finish.
void HttpClient::Launch(std::shared_ptr<HttpRequest> request) {
    if (!NetworkReady()) {
        if (_networkMissing.empty()) {
            _waiting.push_back(std::move(request));
        } else {
            request->_done = request->_networkError = true;
            request->_error = _networkMissing;
        }
        return;
    }
    const CurlLibrary& curl = *CurlLibrary::Get();
    CURL* easy = curl.easy_init();
    if (!easy) {
        request->_done = request->_networkError = true;
        request->_error = "cannot create a transfer";
        return;
    }
    // Allocated on the heap because libcurl keeps raw pointers to it and to its error buffer;
    // moving the unique_ptr into _running leaves that address unchanged.
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    curl.easy_setopt(easy, CURLOPT_URL, request->_url.c_str());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same protocols, so an answer cannot send the client to a file
    // address, for instance.
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A name lookup that hangs (no reachable name server) must not hold the end of the process:
    // the resolver's thread is left to finish on its own rather than waited for at clean-up.
    curl.easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, _options.connectTimeoutMs);
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, _options.totalTimeoutMs);
    curl.easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReadHeaderLine);
    curl.easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    // An answer whose Content-Length is past the bound is refused before its body comes.
    curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request->_maxResponseBytes));
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    if (request->_method == "POST") {
        // The explicit size lets a body contain zero bytes. libcurl does not copy the body, so
        // _requestBody must stay unchanged until the transfer ends.
        curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->_requestBody.size()));
        curl.easy_setopt(easy, CURLOPT_POSTFIELDS, request->_requestBody.data());
    }
    // slist_append copies each text, so the temporary string may go; the list itself must outlive
    // the easy handle's use of it.
    for (const auto& [name, value] : request->_headers)
        transfer->headers = curl.slist_append(transfer->headers, (name + ": " + value).c_str());
    if (transfer->headers) curl.easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl.easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    CURLMcode added = curl.multi_add_handle(static_cast<CURLM*>(_multi), easy);
    if (added != CURLM_OK) {
        request->_done = request->_networkError = true;
        request->_error = curl.multi_strerror(added);
        curl.slist_free_all(transfer->headers);
        curl.easy_cleanup(easy);
        return;
    }
    _running.emplace(easy, std::move(transfer));
}

void HttpClient::Poll() {
    // Returning first when idle also keeps NetworkReady from starting the library load before a
    // request needs it.
    if (_running.empty() && _waiting.empty()) return;
    if (!NetworkReady()) return;
    const CurlLibrary& curl = *CurlLibrary::Get();
    LaunchWaiting();
    if (_running.empty()) return;
    int stillRunning = 0;
    CURLMcode code = curl.multi_perform(static_cast<CURLM*>(_multi), &stillRunning);
    if (code != CURLM_OK) engine::Log::Error(std::string("HTTP: ") + curl.multi_strerror(code));
    int queued = 0;
    // Both values are taken from the message before Finish runs, because removing the handle
    // invalidates the message.
    while (CURLMsg* message = curl.multi_info_read(static_cast<CURLM*>(_multi), &queued))
        if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
    // Fills the slots that finished transfers have just freed; these requests begin moving at the
    // next multi_perform.
    LaunchWaiting();
}

const HttpRequest& HttpClient::RequestOf(const Transfer& transfer) { return *transfer.request; }

// Blocks while polling until the chosen count reaches zero, or answers false once less than a
// millisecond is left.
bool HttpClient::DrainUntil(double seconds, bool settlingOnly) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while ((settlingOnly ? settling() : inFlight()) > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // Waits in steps of at most 50 ms, so the count and deadline are checked again: 120 ms
        // left waits up to 50, 20 ms left up to 20.
        int wait = static_cast<int>(std::min<long long>(left.count(), 50));
        if (!NetworkReady()) {
            if (_networkMissing.empty()) CurlLibrary::WaitUntilLoaded(wait);
            continue;
        }
        CurlLibrary::Get()->multi_poll(static_cast<CURLM*>(_multi), nullptr, 0, wait, nullptr);
        Poll();
    }
    return true;
}

void HttpClient::Finish(void* handle, int result) {
    const CurlLibrary& curl = *CurlLibrary::Get();
    CURL* easy = static_cast<CURL*>(handle);
    auto found = _running.find(easy);
    if (found == _running.end()) return;
    Transfer& transfer = *found->second;
    HttpRequest& request = *transfer.request;
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &request._status);
    // Tested before the general failure, since both ways of passing the bound also arrive as a
    // result other than CURLE_OK.
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        FailTooLarge(request);
    } else if (result != CURLE_OK) {
        request._networkError = true;
        request._error = transfer.errorText[0] ? transfer.errorText : curl.easy_strerror(static_cast<CURLcode>(result));
    } else if (request._status >= 400) {
        // A status such as 404 sets an error text but leaves _networkError alone, because the
        // server did answer.
        request._error = "HTTP error " + std::to_string(request._status);
    }
    request._done = true;
    curl.multi_remove_handle(static_cast<CURLM*>(_multi), easy);
    curl.easy_cleanup(easy);
    curl.slist_free_all(transfer.headers);
    // Keeps the request alive past the erase, which destroys the Transfer; Settle thus runs with
    // the slot already free.
    std::shared_ptr<HttpRequest> finished = std::move(transfer.request);
    _running.erase(found);
    Settle(*finished);
}

void HttpClient::LaunchWaiting() {
    if (!_multi) return;
    // With a limit of 4, three running and five waiting, one starts and four stay. A launch that
    // fails takes no slot, so the loop goes on to the next request.
    while (!_waiting.empty() && _running.size() < _options.maxInFlight) {
        auto request = std::move(_waiting.front());
        _waiting.pop_front();
        Launch(std::move(request));
    }
}

}  // namespace platform
