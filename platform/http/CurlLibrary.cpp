/*
 * Loads libcurl at run time and publishes its entry points as one table for the whole process.
 * StartLoading hands the work to a worker thread, which fills a private table and copies it into
 * the shared Loader under the mutex when it is done. Get, Failed and WaitUntilLoaded read that
 * state under the same mutex, and FinishLoading joins the worker. The table is either complete or
 * all null.
 */
#include "platform/http/CurlLibrary.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {
namespace {

struct Loader {
    std::mutex mutex;
    std::condition_variable ended;
    bool started = false;
    bool done = false;
    bool loaded = false;
    std::string why;
    CurlLibrary library{};
    std::thread worker;
};

// Never destroyed: the table outlives every client, and the library is never unloaded.
Loader& CurlLoader() {
    static Loader* loader = new Loader();
    return *loader;
}

template <class Function>
bool Resolve(void* handle, const char* name, Function& out, std::string& why) {
    // Only the first missing name is kept in why, so later failures do not overwrite it.
    out = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!out && why.empty()) why = std::string("libcurl has no ") + name;
    return out != nullptr;
}

void Load(Loader& loader) {
    CurlLibrary library{};
    std::string why;
    void* handle = ::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        why = error ? error : "cannot load libcurl.so.4";
    } else {
        // The single & evaluates every operand, where && would stop at the first missing entry
        // point. One absent function makes the whole load fail.
        bool all = Resolve(handle, "curl_global_init", library.global_init, why) &
                   Resolve(handle, "curl_multi_init", library.multi_init, why) &
                   Resolve(handle, "curl_multi_cleanup", library.multi_cleanup, why) &
                   Resolve(handle, "curl_multi_add_handle", library.multi_add_handle, why) &
                   Resolve(handle, "curl_multi_remove_handle", library.multi_remove_handle, why) &
                   Resolve(handle, "curl_multi_perform", library.multi_perform, why) &
                   Resolve(handle, "curl_multi_info_read", library.multi_info_read, why) &
                   Resolve(handle, "curl_multi_poll", library.multi_poll, why) &
                   Resolve(handle, "curl_multi_strerror", library.multi_strerror, why) &
                   Resolve(handle, "curl_easy_init", library.easy_init, why) &
                   Resolve(handle, "curl_easy_setopt", library.easy_setopt, why) &
                   Resolve(handle, "curl_easy_getinfo", library.easy_getinfo, why) &
                   Resolve(handle, "curl_easy_cleanup", library.easy_cleanup, why) &
                   Resolve(handle, "curl_easy_strerror", library.easy_strerror, why) &
                   Resolve(handle, "curl_slist_append", library.slist_append, why) &
                   Resolve(handle, "curl_slist_free_all", library.slist_free_all, why);
        // Before any other call into the library, and here, off the main thread: it sets up TLS.
        if (all && library.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            all = false;
            why = "libcurl could not be initialised";
        }
        // A half-filled table must not get out: clearing it lets easy_init alone tell, below,
        // whether loading succeeded.
        if (!all) library = CurlLibrary{};
    }
    // The mutex is taken only now, after the slow work, so a caller of Get or Failed is not held
    // up by the load itself.
    std::lock_guard<std::mutex> lock(loader.mutex);
    loader.library = library;
    loader.loaded = library.easy_init != nullptr;
    loader.why = why;
    loader.done = true;
    loader.ended.notify_all();
}

}  // namespace

void CurlLibrary::StartLoading() {
    Loader& loader = CurlLoader();
    std::lock_guard<std::mutex> lock(loader.mutex);
    // started is never reset, so neither a failed load nor a joined worker leads to a second
    // attempt.
    if (loader.started) return;
    loader.started = true;
    loader.worker = std::thread([&loader] { Load(loader); });
}

void CurlLibrary::FinishLoading() {
    Loader& loader = CurlLoader();
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(loader.mutex);
        // Moved out under the lock but joined after it is released: Load needs this mutex to
        // publish, so joining while holding it would deadlock. A second call finds an empty thread
        // and returns.
        worker = std::move(loader.worker);
    }
    // Joined, not only waited for: the worker's own TLS state is freed as the thread ends.
    if (worker.joinable()) worker.join();
}

const CurlLibrary* CurlLibrary::Get() {
    Loader& loader = CurlLoader();
    std::lock_guard<std::mutex> lock(loader.mutex);
    return loader.loaded ? &loader.library : nullptr;
}

bool CurlLibrary::Failed(std::string& why) {
    Loader& loader = CurlLoader();
    std::lock_guard<std::mutex> lock(loader.mutex);
    // False also while loading runs or before it starts; why is written only when the answer is
    // true.
    if (!loader.done || loader.loaded) return false;
    why = loader.why;
    return true;
}

bool CurlLibrary::WaitUntilLoaded(int milliseconds) {
    Loader& loader = CurlLoader();
    std::unique_lock<std::mutex> lock(loader.mutex);
    // The predicate is checked before sleeping, so a load that was never started or is already
    // over returns true at once.
    return loader.ended.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                 [&] { return !loader.started || loader.done; });
}

}  // namespace platform
