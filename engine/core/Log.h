#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

/// One line of the log: its level, its text and the scene object it is about (or none).
struct LogEntry {
    LogLevel level;
    std::string message;
    std::string contextName;  ///< name of the context object, empty when there is none
};

/// The engine's log. Lines go to every sink; the console sink is installed by default.
/// A message is always one line: its control characters reach every sink escaped (OneLine), so
/// that no text from outside quoted in a message can start a line of its own.
/// Main thread only, like everything else in the engine.
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

    /// Adds a sink and returns its token, for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
    /// Turns the console sink (standard error) on or off.
    static void SetConsoleEnabled(bool enabled);
    /// Lowest level the console prints; the other sinks get every line.
    static void SetConsoleLevel(LogLevel level);

    static const char* LevelName(LogLevel level);
    /// `text` with newlines, returns and tabs as \n, \r, \t and other control characters as \xNN.
    static std::string OneLine(std::string_view text);
};

}  // namespace engine
