#include "apps/parasol/HeadlessRunner.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

HeadlessRunner::HeadlessRunner(const LaunchOptions& options)
    : _options(options), _clock(std::make_shared<engine::ManualClock>()) {}

HeadlessRunner::~HeadlessRunner() = default;

int HeadlessRunner::FrameLimit() const {
    if (_options.frames) return *_options.frames;
    double seconds = _options.seconds ? *_options.seconds : kDefaultSeconds;
    return static_cast<int>(std::llround(seconds / kFrameSeconds));
}

void HeadlessRunner::StepFrame() {
    _clock->Advance(kFrameSeconds);
    _world->Frame();
    ++_frames;
}

int HeadlessRunner::Run() {
    int errors = 0;
    int errorSink = engine::Log::AddSink([&errors](const engine::LogEntry& entry) {
        if (entry.level == engine::LogLevel::Error) ++errors;
    });
    _world = std::make_unique<engine::World>(_clock);
    if (_options.seed) engine::Random::InitState(*_options.seed);
    bool booted = engine::Application::Boot(*_world, _options.scenePath);
    if (booted) {
        int limit = FrameLimit();
        while (_frames < limit && !engine::Application::quitRequested()) StepFrame();
    }
    engine::Application::Quit(*_world);
    PrintSummary(errors);
    _world.reset();
    engine::Log::RemoveSink(errorSink);
    return booted ? 0 : 1;
}

void HeadlessRunner::PrintSummary(int errors) const {
    std::printf("{\"frames\": %d, \"seconds\": %.3f, \"errors\": %d}\n", _frames, _world->time().time, errors);
    std::fflush(stdout);
}
