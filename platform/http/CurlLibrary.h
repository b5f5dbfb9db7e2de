#pragma once

#include <string>

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace platform {

/// libcurl, loaded on a worker thread rather than with the process: the library and the forty it
/// pulls in (TLS, compression, name lookup) cost the main thread's start-up a good part of its
/// time otherwise. Nothing waits for it but the requests, which queue until it is there.
/// The entry points the HTTP client uses, once loaded; one table for the process.
struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM* multi);
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* queued);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned count, int timeoutMs, int* ready);
    const char* (*multi_strerror)(CURLMcode code);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    void (*easy_cleanup)(CURL* easy);
    const char* (*easy_strerror)(CURLcode code);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);

    /// Starts loading on a worker thread, once per process; later calls do nothing.
    static void StartLoading();
    /// The loaded library, or nullptr while it loads or when it could not be loaded. Never waits.
    static const CurlLibrary* Get();
    /// Whether loading has ended without a library; `why` says what went wrong.
    static bool Failed(std::string& why);
    /// Waits for loading to end and for its worker to stop (a client's end, main thread only).
    static void FinishLoading();
    /// Waits up to `milliseconds` for loading to end (at quit only); answers whether it has, or was
    /// never started.
    static bool WaitUntilLoaded(int milliseconds);
};

}  // namespace platform
