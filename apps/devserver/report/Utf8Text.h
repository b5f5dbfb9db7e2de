#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace devserver {

/// Byte-level facts about texts from outside: whether they are well-formed UTF-8, whether they hold
/// control characters, and how to shorten one without cutting a character in two.
struct Utf8Text {
    /// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
    static bool IsValid(std::string_view text);
    /// Whether `text` holds a C0 control character (NUL, newline, …) or DEL.
    static bool HasControl(std::string_view text);
    /// The longest start of `text` of at most `maxBytes` bytes that ends on a character boundary.
    static std::string Prefix(const std::string& text, size_t maxBytes);
};

}  // namespace devserver
