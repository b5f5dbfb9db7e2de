#include "apps/devserver/server/ServerLog.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace devserver {

std::string ServerLog::Escaped(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\\') escaped += "\\\\";
        else if (c == '\n') escaped += "\\n";
        else if (c == '\r') escaped += "\\r";
        else if (c == '\t') escaped += "\\t";
        else if (byte < 0x20 || byte == 0x7F) escaped += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
        else escaped += c;
    }
    return escaped;
}

void ServerLog::Problem(const std::string& text) {
    static std::mutex mutex;
    static std::string last;
    static std::chrono::steady_clock::time_point lastWritten;
    static long repeats = 0;
    std::lock_guard<std::mutex> lock(mutex);
    auto now = std::chrono::steady_clock::now();
    if (text == last && now - lastWritten < std::chrono::seconds(1)) {
        ++repeats;
        return;
    }
    std::string line = "devserver: " + Escaped(text);
    if (repeats > 0) line += " (the one before came " + std::to_string(repeats) + " more times)";
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    last = text;
    lastWritten = now;
    repeats = 0;
}

}  // namespace devserver
