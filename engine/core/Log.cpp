/*
 * Turns each message into one escaped entry, prints it to standard error if the console settings
 * allow, then passes it to the registered sinks. All calls share one state object holding the
 * sinks, the token counter and the console settings. The console filter does not affect the sinks.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
namespace {

struct SinkEntry {
    int token;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextToken = 1;
    bool consoleEnabled = true;
    LogLevel consoleLevel = LogLevel::Info;
};

// Built on first use, so logging works even from the initializer of another static object.
LogState& Logging() {
    static LogState state;
    return state;
}

}  // namespace

std::string Log::OneLine(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would compare as below 0x20; the cast keeps
        // them out of the escape branch, so UTF-8 text passes unchanged. A byte 0x1B becomes \x1b:
        // the high half picks '1', the low half 'b'.
        auto byte = static_cast<unsigned char>(c);
        if (c == '\n') line += "\\n";
        else if (c == '\r') line += "\\r";
        else if (c == '\t') line += "\\t";
        else if (byte < 0x20 || byte == 0x7F) line += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
        else line += c;
    }
    return line;
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enum.
    return "info";
}

void Log::Info(std::string_view message, const Object* context) { Write(LogLevel::Info, message, context); }
void Log::Warning(std::string_view message, const Object* context) { Write(LogLevel::Warning, message, context); }
void Log::Error(std::string_view message, const Object* context) { Write(LogLevel::Error, message, context); }

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    // Messages carry texts from outside (served fields, file contents, names): each is one line.
    LogEntry entry{level, OneLine(message), context ? OneLine(context->name()) : std::string()};
    LogState& state = Logging();
    // Relies on the numeric order of LogLevel: with the level at Warning (1), Info (0) is not
    // printed and Error (2) is.
    if (state.consoleEnabled && level >= state.consoleLevel) {
        if (entry.contextName.empty())
            std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.message.c_str());
        else
            std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), entry.message.c_str(), entry.contextName.c_str());
    }
    // A sink may remove itself while it runs: walk a copy (sinks are owned by long-lived objects).
    std::vector<SinkEntry> sinks = state.sinks;
    // A sink added during this walk gets its first entry with the next message.
    for (const SinkEntry& sink : sinks) sink.sink(entry);
}

int Log::AddSink(Sink sink) {
    LogState& state = Logging();
    // Tokens count up from 1 and are not reused after a removal, so an old token cannot remove a
    // newer sink.
    int token = state.nextToken++;
    state.sinks.push_back({token, std::move(sink)});
    return token;
}

void Log::RemoveSink(int token) {
    auto& sinks = Logging().sinks;
    std::erase_if(sinks, [token](const SinkEntry& entry) { return entry.token == token; });
}

void Log::SetConsoleEnabled(bool enabled) { Logging().consoleEnabled = enabled; }
void Log::SetConsoleLevel(LogLevel level) { Logging().consoleLevel = level; }

}  // namespace engine
