#pragma once

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace platform::testing {

/// Collects the log lines written while it lives, and keeps them off the console.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetConsoleEnabled(false);
        _token = engine::Log::AddSink([this](const engine::LogEntry& entry) { entries.push_back(entry); });
    }
    ~LogCapture() {
        engine::Log::RemoveSink(_token);
        engine::Log::SetConsoleEnabled(true);
    }

    /// Whether a line of `level` contains every one of the given texts.
    bool Has(engine::LogLevel level, const std::string& text, const std::string& also = "") const {
        for (const auto& entry : entries)
            if (entry.level == level && entry.message.find(text) != std::string::npos &&
                entry.message.find(also) != std::string::npos)
                return true;
        return false;
    }
    size_t Count(engine::LogLevel level) const {
        size_t count = 0;
        for (const auto& entry : entries) count += entry.level == level;
        return count;
    }

    std::vector<engine::LogEntry> entries;

private:
    int _token = 0;
};

}  // namespace platform::testing
