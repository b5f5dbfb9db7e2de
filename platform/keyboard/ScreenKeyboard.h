#pragma once

#include <memory>
#include <string>

#include "platform/keyboard/KeyboardHandle.h"

namespace platform {

class Journal;

/// The on-screen keyboard. There is no touch screen here: a script or a test types into the open
/// keyboard and confirms or cancels it. Opening a keyboard takes the focus from the one open before.
class ScreenKeyboard {
public:
    explicit ScreenKeyboard(Journal& journal) : _journal(journal) {}

    /// Opens a keyboard with `text` already typed.
    std::shared_ptr<KeyboardHandle> Open(const std::string& text, KeyboardOptions options = {});
    /// The open keyboard, or null.
    std::shared_ptr<KeyboardHandle> current() const;

    /// Types `text` at the end (up to the character limit); false when no keyboard is open.
    bool Type(const std::string& text);
    /// Replaces the typed text (up to the character limit); false when no keyboard is open.
    bool SetText(const std::string& text);
    /// The user confirms the input: status Done.
    bool Confirm() { return Close(KeyboardStatus::Done, "Confirm"); }
    /// The user cancels: status Canceled.
    bool Cancel() { return Close(KeyboardStatus::Canceled, "Cancel"); }
    /// The keyboard loses the focus: status LostFocus.
    bool LoseFocus() { return Close(KeyboardStatus::LostFocus, "LoseFocus"); }

private:
    bool Close(KeyboardStatus status, const char* name);
    std::string Shown(const std::string& text) const;

    Journal& _journal;
    std::shared_ptr<KeyboardHandle> _current;
};

}  // namespace platform
