/*
 * Keys and values first pass through Separate, which writes a comma when one is due and then marks
 * the next as due. Opening brackets and keys clear that mark and closing brackets set it, so a
 * single flag serves at any nesting depth. Texts go through Quoted, which copies plain runs whole,
 * checks multi-byte sequences with Utf8Length and escapes what remains. Nothing here verifies that
 * brackets match or that a member has its key; that order is up to the caller.
 */
#include "framework/backend/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <nlohmann/detail/conversions/to_chars.hpp>

namespace Varnel::Pubkit {
namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 0 when the byte there starts none.
size_t Utf8Length(std::string_view text, size_t i) {
    auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    // Bytes 0x80 to 0xC1 are continuation bytes or overlong leads, and 0xF5 upward would pass
    // U+10FFFF. ASCII gives 0 as well, so the caller must handle it before asking.
    size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    // A sequence cut off by the end of the text is invalid; this test also keeps the reads below
    // in bounds.
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates and code points above U+10FFFF.
    if (lead == 0xE0 && byte(i + 1) < 0xA0) return 0;
    if (lead == 0xED && byte(i + 1) > 0x9F) return 0;
    if (lead == 0xF0 && byte(i + 1) < 0x90) return 0;
    if (lead == 0xF4 && byte(i + 1) > 0x8F) return 0;
    return length;
}

// Bytes written as they are: printable ASCII but the quote and the backslash.
struct PlainBytes {
    bool table[256] = {};
    constexpr PlainBytes() {
        // Bytes from 0x80 up stay false, so they end a plain run and reach the UTF-8 check in
        // Quoted.
        for (int c = 0x20; c < 0x80; ++c) table[c] = c != '"' && c != '\\';
    }
    constexpr bool operator[](unsigned char c) const { return table[c]; }
};
constexpr PlainBytes kPlain;

}  // namespace

JsonWriter& JsonWriter::BeginObject() {
    Separate();
    Put('{');
    _needComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    Put('}');
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    Separate();
    Put('[');
    _needComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    Put(']');
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    Separate();
    Quoted(name);
    Put(':');
    _needComma = false;
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Separate();
    Put("null", 4);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    Separate();
    if (value) Put("true", 4);
    else Put("false", 5);
    return *this;
}

JsonWriter& JsonWriter::Int(long long value) {
    Separate();
    char buffer[24];
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room. No terminator is written; the length comes from the returned pointer.
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    Put(buffer, static_cast<size_t>(written.ptr - buffer));
    return *this;
}

JsonWriter& JsonWriter::Float(float value) {
    Separate();
    if (!std::isfinite(value)) value = 0.0f;
    char buffer[64];
    char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    Put(buffer, static_cast<size_t>(end - buffer));
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    Separate();
    Quoted(value);
    return *this;
}

JsonWriter& JsonWriter::String(const std::optional<std::string>& value) {
    return value ? String(std::string_view(*value)) : Null();
}

void JsonWriter::Quoted(std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    Put('"');
    size_t i = 0;
    while (i < value.size()) {
        // Plain printable ASCII goes in runs: the usual text has nothing to escape.
        size_t run = i;
        while (run < value.size() && kPlain[static_cast<unsigned char>(value[run])]) ++run;
        Put(value.data() + i, run - i);
        i = run;
        if (i == value.size()) break;
        unsigned char c = static_cast<unsigned char>(value[i]);
        if (c >= 0x80) {
            size_t length = Utf8Length(value, i);
            if (length == 0) {
                // Only one byte is skipped, so what follows is tried afresh: C3 41 becomes U+FFFD
                // and then a plain A.
                Put("\xEF\xBF\xBD", 3);
                ++i;
            } else {
                Put(value.data() + i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"': Put("\\\"", 2); break;
            case '\\': Put("\\\\", 2); break;
            case '\n': Put("\\n", 2); break;
            case '\r': Put("\\r", 2); break;
            case '\t': Put("\\t", 2); break;
            case '\b': Put("\\b", 2); break;
            case '\f': Put("\\f", 2); break;
            default:
                Put("\\u00", 4);
                Put(kHex[c >> 4]);
                Put(kHex[c & 0xF]);
        }
        ++i;
    }
    Put('"');
}

}  // namespace Varnel::Pubkit
