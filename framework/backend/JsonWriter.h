#pragma once

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace Varnel::Pubkit {

/// Writes compact JSON text straight into a string: no whitespace, members in the order written.
/// The caller writes a well-formed sequence; the writer only places the commas. Texts are written
/// as valid UTF-8 (a byte that does not belong to a valid sequence becomes U+FFFD), so a device
/// name read from the system can never make the document unreadable.
class JsonWriter {
public:
    /// Appends to `out`; the text is complete once the writer is gone (or after Finish).
    /// `expected`: room made at once for about that many bytes.
    explicit JsonWriter(std::string& out, size_t expected = 0) : _out(out), _size(out.size()) {
        _out.resize(_size + expected);
    }
    ~JsonWriter() { Finish(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;
    /// Trims `out` to what was written.
    void Finish() { _out.resize(_size); }

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    /// The name of the next member.
    JsonWriter& Key(std::string_view name);
    /// A member name written in the code: plain ASCII, written without checking each byte.
    template <size_t N>
    JsonWriter& Key(const char (&name)[N]) {
        Separate();
        char* at = Reserve(N + 2);
        at[0] = '"';
        std::memcpy(at + 1, name, N - 1);
        at[N] = '"';
        at[N + 1] = ':';
        _needComma = false;
        return *this;
    }

    JsonWriter& Null();
    JsonWriter& Bool(bool value);
    JsonWriter& Int(long long value);
    /// Shortest text that reads back as the same float, with a fraction ("0.0", "0.0125");
    /// a value that is not finite is written as 0.0, which keeps the member a number.
    JsonWriter& Float(float value);
    JsonWriter& String(std::string_view value);
    JsonWriter& String(const std::string& value) { return String(std::string_view(value)); }
    JsonWriter& String(const char* value) { return String(std::string_view(value)); }
    /// A text, or null when there is none.
    JsonWriter& String(const std::optional<std::string>& value);

private:
    // Writing goes straight into the string's buffer, grown ahead: the document is a few thousand
    // small pieces, and a size check per piece is what it costs.
    char* Reserve(size_t count) {
        if (_size + count > _out.size()) _out.resize(std::max(_out.size() * 2, _size + count + 256));
        char* at = _out.data() + _size;
        _size += count;
        return at;
    }
    void Put(char c) { *Reserve(1) = c; }
    void Put(const char* text, size_t count) { std::memcpy(Reserve(count), text, count); }
    void Separate() {
        if (_needComma) Put(',');
        _needComma = true;
    }
    void Quoted(std::string_view value);

    std::string& _out;
    size_t _size;
    bool _needComma = false;
};

}  // namespace Varnel::Pubkit
