#pragma once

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
    explicit JsonWriter(std::string& out) : _out(out) {}

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    /// The name of the next member.
    JsonWriter& Key(std::string_view name);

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

    /// Appends `value` as a quoted JSON string to `out`.
    static void AppendQuoted(std::string& out, std::string_view value);

private:
    void Separate();

    std::string& _out;
    bool _needComma = false;
};

}  // namespace Varnel::Pubkit
