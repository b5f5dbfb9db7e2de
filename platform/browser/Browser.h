#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace platform {

class Journal;

/// How Browser opens pages.
struct BrowserOptions {
    std::string launcher = "xdg-open";   ///< program given the address as its only argument
    std::optional<bool> desktopPresent;  ///< unset: a desktop is present when DISPLAY or WAYLAND_DISPLAY is set
};

/// Opens web pages in the desktop's browser. Only http and https addresses are accepted; the
/// launcher is started directly (no shell) and never waited for. Without a desktop the address is
/// only recorded and logged.
class Browser {
public:
    Browser(Journal& journal, BrowserOptions options = {});
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    /// Opens `url`; false (logged) when it is not a web address or the launcher cannot start.
    bool OpenURL(const std::string& url);
    /// Every address accepted so far, in order.
    const std::vector<std::string>& opened() const { return _opened; }
    /// Whether `url` is an http or https address without spaces or control characters.
    static bool IsWebAddress(std::string_view url);

private:
    void Reap();

    Journal& _journal;
    BrowserOptions _options;
    std::vector<std::string> _opened;
    std::vector<pid_t> _children;
    int _hook = 0;
};

}  // namespace platform
