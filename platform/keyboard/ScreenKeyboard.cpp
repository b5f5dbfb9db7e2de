/*
 * Keeps at most one keyboard open, sharing its handle with whoever opened it. Typing and replacing
 * text act on that handle, and closing stamps a status on it and lets go, so the opener can still
 * read the final text. Each successful change is journalled, masked for a secure keyboard.
 */
#include "platform/keyboard/ScreenKeyboard.h"

#include "platform/core/Journal.h"

namespace platform {
namespace {

void Limit(std::string& text, int limit) {
    if (limit > 0 && text.size() > static_cast<size_t>(limit)) text.resize(static_cast<size_t>(limit));
}

}  // namespace

std::shared_ptr<KeyboardHandle> ScreenKeyboard::Open(const std::string& text, KeyboardOptions options) {
    // Runs before _current is replaced, so the old handle gets LostFocus and is journalled under
    // its own secure option.
    if (current()) LoseFocus();
    _current = std::make_shared<KeyboardHandle>();
    _current->_options = std::move(options);
    _current->_text = text;
    Limit(_current->_text, _current->_options.characterLimit);
    _journal.Call("keyboard", "Open", {{"text", Shown(text)}, {"secure", _current->_options.secure ? "true" : "false"}});
    return _current;
}

std::shared_ptr<KeyboardHandle> ScreenKeyboard::current() const {
    return _current && _current->active() ? _current : nullptr;
}

bool ScreenKeyboard::Type(const std::string& text) {
    if (!current()) return false;
    _current->_text += text;
    Limit(_current->_text, _current->_options.characterLimit);
    _journal.Call("keyboard", "Type", {{"text", Shown(text)}});
    return true;
}

bool ScreenKeyboard::SetText(const std::string& text) {
    if (!current()) return false;
    _current->_text = text;
    Limit(_current->_text, _current->_options.characterLimit);
    _journal.Call("keyboard", "SetText", {{"text", Shown(text)}});
    return true;
}

bool ScreenKeyboard::Close(KeyboardStatus status, const char* name) {
    if (!current()) return false;
    _current->_status = status;
    // Shown must run before the reset, because it reads the secure option from _current. It tests
    // _current itself, as current() is already null once the status has changed.
    _journal.Call("keyboard", name, {{"text", Shown(_current->_text)}});
    _current.reset();
    return true;
}

std::string ScreenKeyboard::Shown(const std::string& text) const {
    return _current && _current->_options.secure ? Journal::Mask(text) : text;
}

}  // namespace platform
