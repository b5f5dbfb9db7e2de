/*
 * Checks an address, then hands it to a launcher process, or to window.open in an Emscripten
 * build, and journals the outcome of each attempt. Ids of started processes collect in _children,
 * which a frame hook polls so that finished launchers do not linger as zombies. The hook captures
 * this, so the destructor must remove it before the object goes away.
 */
#include "platform/browser/Browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "platform/core/Journal.h"

extern "C" char** environ;  // as <unistd.h> declares it where it does

namespace platform {

Browser::Browser(Journal& journal, BrowserOptions options) : _journal(journal), _options(std::move(options)) {
    _hook = engine::MainThread::AddFrameHook([this](double) {
        if (!_children.empty()) Reap();
    });
}

Browser::~Browser() {
    engine::MainThread::RemoveFrameHook(_hook);
    Reap();
}

bool Browser::IsWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Unsigned, so that UTF-8 bytes from 0x80 up pass; as a negative char they would compare
        // below the space.
        auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7f;
    });
}

bool Browser::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        engine::Log::Error("Browser: not opening \"" + url + "\": only http and https addresses open");
        _journal.Call("browser", "OpenURL", {{"url", url}}, "rejected");
        return false;
    }
    // Recorded before the launch, so an address stays in opened() even when the launcher fails to
    // start.
    _opened.push_back(url);
#ifdef __EMSCRIPTEN__
    // In the browser the page opens beside the game, never replacing it.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    _journal.Call("browser", "OpenURL", {{"url", url}}, "opened");
    return true;
#endif
    bool desktop = _options.desktopPresent.value_or(std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
    if (!desktop) {
        engine::Log::Info("Browser: no desktop; would open " + url);
        _journal.Call("browser", "OpenURL", {{"url", url}}, "recorded");
        return true;
    }
    // argv needs writable, null-terminated strings, hence these local copies, which must live
    // until the spawn call returns.
    std::string program = _options.launcher;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    // The error number is returned directly rather than through errno. Zero means only that the
    // process started; its exit status is not examined later.
    int error = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        engine::Log::Error("Browser: cannot start " + program + ": " + std::strerror(error));
        _journal.Call("browser", "OpenURL", {{"url", url}}, "failed");
        return false;
    }
    _children.push_back(child);
    _journal.Call("browser", "OpenURL", {{"url", url}}, "opened");
    return true;
}

void Browser::Reap() {
    // With WNOHANG, waitpid gives 0 while the child still runs, so it stays listed; its id once it
    // has ended, or -1 on error, removes it.
    std::erase_if(_children, [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) != 0; });
}

}  // namespace platform
