/*
 * Keeps log entries from a sink so that tests can count them by substring or level. Also drives a
 * world by hand, on a manual clock both share. The longer steps go through StepFrame, which moves
 * the clock before the frame runs.
 */
#include "tests/support/TestWorld.h"

#include <cmath>

namespace testing_support {

LogCapture::LogCapture() {
    engine::Log::SetConsoleEnabled(false);
    _token = engine::Log::AddSink([this](const engine::LogEntry& entry) { _entries.push_back(entry); });
}

LogCapture::~LogCapture() {
    // The sink holds `this`, so it must go before _entries is destroyed.
    engine::Log::RemoveSink(_token);
    engine::Log::SetConsoleEnabled(true);
}

int LogCapture::Count(const std::string& text) const {
    int count = 0;
    for (const auto& entry : _entries)
        if (entry.message.find(text) != std::string::npos) ++count;
    return count;
}

int LogCapture::Count(const std::string& text, engine::LogLevel level) const {
    int count = 0;
    for (const auto& entry : _entries)
        if (entry.level == level && entry.message.find(text) != std::string::npos) ++count;
    return count;
}

int LogCapture::CountLevel(engine::LogLevel level) const {
    int count = 0;
    for (const auto& entry : _entries)
        if (entry.level == level) ++count;
    return count;
}

TestWorld::TestWorld()
    : _clock(std::make_shared<engine::ManualClock>()), _world(std::make_unique<engine::World>(_clock)) {}

void TestWorld::StepFrame(double seconds) {
    _clock->Advance(seconds);
    _world->Frame();
}

void TestWorld::StepFrames(int count, double seconds) {
    for (int i = 0; i < count; ++i) StepFrame(seconds);
}

void TestWorld::StepSeconds(double seconds, double frame) {
    // Rounds up to whole frames: 0.25 s at 0.1 s runs 3. The 1e-9 keeps a quotient a rounding
    // error above 6 from becoming 7 frames.
    int frames = static_cast<int>(std::ceil(seconds / frame - 1e-9));
    StepFrames(frames, frame);
}

}  // namespace testing_support
