/*
 * Builds the text of a trace event and hands it to the current writer while tracing is enabled.
 * Format yields the members of a JSON object without the surrounding braces, such as "event":
 * "switch", "state": true, in the order the caller gave them.
 */
#include "game/play/LevelTrace.h"

#include <cmath>
#include <cstdio>

namespace {

void AppendString(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendValue(std::string& out, const LevelTrace::Value& value) {
    if (std::holds_alternative<std::nullptr_t>(value)) {
        out += "null";
    } else if (const bool* flag = std::get_if<bool>(&value)) {
        out += *flag ? "true" : "false";
    } else if (const int* number = std::get_if<int>(&value)) {
        out += std::to_string(*number);
    } else if (const float* real = std::get_if<float>(&value)) {
        if (!std::isfinite(*real)) {
            out += "null";  // JSON has no infinities
            return;
        }
        char text[32];
        // Nine significant digits are enough to read back the same float; 0.1f is written as
        // 0.100000001.
        std::snprintf(text, sizeof text, "%.9g", *real);
        out += text;
    } else {
        AppendString(out, std::get<std::string>(value));
    }
}

}  // namespace

std::string LevelTrace::Format(const std::string& event, std::initializer_list<Member> members) {
    std::string out = "\"event\": ";
    AppendString(out, event);
    for (const Member& member : members) {
        out += ", ";
        AppendString(out, member.name);
        out += ": ";
        AppendValue(out, member.value);
    }
    return out;
}

void LevelTrace::Record(const std::string& event, std::initializer_list<Member> members) {
    // Leaving here skips the formatting work while tracing is off.
    if (!enabled()) return;
    Writer writer = _writer.get();  // a writer may replace itself
    writer(Format(event, members));
}
