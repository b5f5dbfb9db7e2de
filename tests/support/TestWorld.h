#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace testing_support {

/// Captures every log line while it lives, and keeps the console quiet.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<engine::LogEntry>& entries() const { return _entries; }
    /// Number of lines containing `text` (at any level, or at the given one).
    int Count(const std::string& text) const;
    int Count(const std::string& text, engine::LogLevel level) const;
    int CountLevel(engine::LogLevel level) const;
    bool Contains(const std::string& text) const { return Count(text) > 0; }
    void Clear() { _entries.clear(); }

private:
    std::vector<engine::LogEntry> _entries;
    int _token;
};

/// A World on a manual clock, stepped frame by frame at a chosen rate.
class TestWorld {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    TestWorld();

    engine::World& world() { return *_world; }
    engine::ManualClock& clock() { return *_clock; }
    engine::GameObject* Create(const std::string& name = "GameObject", engine::GameObject* parent = nullptr) {
        return _world->CreateGameObject(name, parent);
    }

    /// Advances the real clock by `seconds`, then runs one frame.
    void StepFrame(double seconds = kFrame);
    void StepFrames(int count, double seconds = kFrame);
    /// Runs frames of `frame` seconds until `seconds` have passed.
    void StepSeconds(double seconds, double frame = kFrame);

private:
    std::shared_ptr<engine::ManualClock> _clock;
    std::unique_ptr<engine::World> _world;
};

}  // namespace testing_support
