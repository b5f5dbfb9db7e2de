// The browser's HttpClient: the same queue and limits as the native one, each transfer a fetch()
// that the page runs asynchronously; Poll() collects the finished ones without waiting.
#include "platform/http/HttpClient.h"

#include <emscripten.h>

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/MainThread.h"

// clang-format off
EM_JS(void, parasol_fetch_start, (int id, const char* method, const char* url, const char* body, int bodyLength,
                                  const char* headers, int timeoutMs, double maxBytes), {
    const transfers = Module.parasolFetches || (Module.parasolFetches = new Map());
    const entry = { done: false };
    transfers.set(id, entry);
    const controller = new AbortController();
    const init = { method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)), signal: controller.signal,
                   credentials: 'same-origin' };
    if (init.method === 'POST') {
        init.body = HEAPU8.slice(body, body + bodyLength);
        // A report posted as the page closes still leaves (the browser caps such bodies at 64 KB).
        init.keepalive = bodyLength < 60000;
    }
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    fetch(UTF8ToString(url), init)
        .then(async response => {
            // Read piece by piece, so that an answer past the bound is dropped as it passes it.
            const retryAfter = Number(response.headers.get('Retry-After'));
            entry.retryAfter = response.headers.has('Retry-After') && retryAfter >= 0 ? retryAfter : -1;
            const reader = response.body ? response.body.getReader() : null;
            const pieces = [];
            let length = 0;
            for (;;) {
                const piece = reader ? await reader.read() : { done: true };
                if (piece.done) break;
                length += piece.value.length;
                if (length > maxBytes) {
                    entry.tooLarge = true;
                    controller.abort();
                    throw new Error('too large');
                }
                pieces.push(piece.value);
            }
            const data = new Uint8Array(length);
            let at = 0;
            for (const piece of pieces) { data.set(piece, at); at += piece.length; }
            entry.status = response.status;
            entry.data = data;
        })
        .catch(error => {
            entry.error = controller.signal.aborted ? 'timed out after ' + timeoutMs + ' ms'
                                                    : 'fetch failed: ' + ((error && error.message) || String(error));
        })
        .finally(() => {
            clearTimeout(timer);
            entry.done = true;
            // A hidden page runs no frames: wake its loop so that what the answer settles is kept.
            const page = Module.parasolPage;
            if (page && page.wake && typeof document !== 'undefined' && document.hidden) page.wake();
        });
});
// -1 while running, 0 on a network error, -2 for an answer past its bound, else the HTTP status.
EM_JS(int, parasol_fetch_state, (int id), {
    const entry = Module.parasolFetches && Module.parasolFetches.get(id);
    if (!entry || !entry.done) return -1;
    if (entry.tooLarge) return -2;
    return entry.error !== undefined ? 0 : entry.status;
});
EM_JS(double, parasol_fetch_retry_after, (int id), {
    const entry = Module.parasolFetches.get(id);
    return entry.retryAfter === undefined ? -1 : entry.retryAfter;
});
EM_JS(int, parasol_fetch_length, (int id), {
    const entry = Module.parasolFetches.get(id);
    return entry.error !== undefined ? lengthBytesUTF8(entry.error) : entry.data.length;
});
EM_JS(void, parasol_fetch_copy, (int id, char* out, int length), {
    const entry = Module.parasolFetches.get(id);
    if (entry.error !== undefined) stringToUTF8(entry.error, out, length + 1);
    else HEAPU8.set(entry.data, out);
});
EM_JS(void, parasol_fetch_forget, (int id), {
    if (Module.parasolFetches) Module.parasolFetches.delete(id);
});
// clang-format on

namespace platform {

struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
};

namespace {

int NextTransferId() {
    static int next = 0;
    return ++next;
}

void* Key(int id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }
int Id(void* key) { return static_cast<int>(reinterpret_cast<intptr_t>(key)); }

std::string TakeText(int id) {
    std::string text(static_cast<size_t>(parasol_fetch_length(id)), '\0');
    // One more byte for the terminator stringToUTF8 writes.
    text.push_back('\0');
    parasol_fetch_copy(id, text.data(), static_cast<int>(text.size() - 1));
    text.pop_back();
    return text;
}

}  // namespace

HttpClient::HttpClient(HttpClientOptions options) : _options(options) {
    if (_options.maxInFlight == 0) _options.maxInFlight = 1;
    if (_options.pollEveryFrame) _hook = engine::MainThread::AddFrameHook([this](double) { Poll(); });
}

HttpClient::~HttpClient() {
    if (_hook) engine::MainThread::RemoveFrameHook(_hook);
    for (auto& [key, transfer] : _running) parasol_fetch_forget(Id(key));
}

void HttpClient::Launch(std::shared_ptr<HttpRequest> request) {
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [name, value] : request->_headers) headers[name] = value;
    int id = NextTransferId();
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    _running.emplace(Key(id), std::move(transfer));
    // The browser has no separate connection time-out; the whole transfer is bounded by both.
    long timeoutMs = _options.connectTimeoutMs + _options.totalTimeoutMs;
    parasol_fetch_start(id, request->_method.c_str(), request->_url.c_str(), request->_requestBody.data(),
                        static_cast<int>(request->_requestBody.size()), headers.dump().c_str(),
                        static_cast<int>(timeoutMs), static_cast<double>(request->_maxResponseBytes));
}

void HttpClient::Poll() {
    std::vector<void*> finished;
    for (const auto& [key, transfer] : _running)
        if (parasol_fetch_state(Id(key)) != -1) finished.push_back(key);
    for (void* key : finished) Finish(key, parasol_fetch_state(Id(key)));
    LaunchWaiting();
}

// The browser runs the transfers; the run sleeps between looks (the page's event loop turns meanwhile).
const HttpRequest& HttpClient::RequestOf(const Transfer& transfer) { return *transfer.request; }

bool HttpClient::DrainUntil(double seconds, bool settlingOnly) {
    double deadline = emscripten_get_now() + seconds * 1000.0;
    while ((settlingOnly ? settling() : inFlight()) > 0) {
        if (emscripten_get_now() >= deadline) return false;
        emscripten_sleep(20);
        Poll();
    }
    return true;
}

void HttpClient::Finish(void* key, int status) {
    auto found = _running.find(key);
    if (found == _running.end()) return;
    HttpRequest& request = *found->second->request;
    int id = Id(key);
    if (status == -2) {
        FailTooLarge(request);
    } else if (status == 0) {
        request._networkError = true;
        request._error = TakeText(id);
    } else {
        request._status = status;
        request._retryAfterSeconds = parasol_fetch_retry_after(id);
        request._body = TakeText(id);
        if (status >= 400) request._error = "HTTP error " + std::to_string(status);
    }
    request._done = true;
    parasol_fetch_forget(id);
    std::shared_ptr<HttpRequest> finished = std::move(found->second->request);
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
