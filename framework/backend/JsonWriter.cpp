#include "framework/backend/JsonWriter.h"

#include <cmath>
#include <nlohmann/detail/conversions/to_chars.hpp>

namespace Varnel::Pubkit {
namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 0 when the byte there starts none.
size_t Utf8Length(std::string_view text, size_t i) {
    auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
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

}  // namespace

void JsonWriter::Separate() {
    if (_needComma) _out += ',';
    _needComma = true;
}

JsonWriter& JsonWriter::BeginObject() {
    Separate();
    _out += '{';
    _needComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    _out += '}';
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    Separate();
    _out += '[';
    _needComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    _out += ']';
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    Separate();
    AppendQuoted(_out, name);
    _out += ':';
    _needComma = false;
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Separate();
    _out += "null";
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    Separate();
    _out += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Int(long long value) {
    Separate();
    _out += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Float(float value) {
    Separate();
    if (!std::isfinite(value)) value = 0.0f;
    char buffer[64];
    char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    _out.append(buffer, end);
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    Separate();
    AppendQuoted(_out, value);
    return *this;
}

JsonWriter& JsonWriter::String(const std::optional<std::string>& value) {
    return value ? String(std::string_view(*value)) : Null();
}

void JsonWriter::AppendQuoted(std::string& out, std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < value.size();) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        if (c >= 0x80) {
            size_t length = Utf8Length(value, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(value.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

}  // namespace Varnel::Pubkit
