#pragma once

#include <string>

namespace platform {

/// What closed an on-screen keyboard, or that it is still open.
enum class KeyboardStatus { Visible = 0, Done = 1, Canceled = 2, LostFocus = 3 };

/// Options of an on-screen keyboard.
struct KeyboardOptions {
    int keyboardType = 0;       ///< the kind of keys shown; 0 is the default kind
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;        ///< typed text is hidden (and masked in the journal)
    bool alert = false;
    std::string placeholder{};  ///< text shown while empty
    int characterLimit = 0;     ///< 0: no limit
};

/// One on-screen keyboard opened by ScreenKeyboard: its text, whether it is open and how it closed.
class KeyboardHandle {
public:
    /// The text typed so far (with the initial text).
    const std::string& text() const { return _text; }
    /// True while the keyboard is on screen.
    bool active() const { return _status == KeyboardStatus::Visible; }
    /// Visible while open; how it closed afterwards.
    KeyboardStatus status() const { return _status; }
    /// The options it was opened with.
    const KeyboardOptions& options() const { return _options; }

private:
    friend class ScreenKeyboard;

    std::string _text;
    KeyboardStatus _status = KeyboardStatus::Visible;
    KeyboardOptions _options;
};

}  // namespace platform
