#pragma once

#include <memory>
#include <string>

#include "apps/parasol/LaunchOptions.h"

namespace engine {
class ManualClock;
class World;
}  // namespace engine

/// Runs the application without a window: boots it, runs frames at a fixed 60 fps of simulated
/// time as fast as the machine goes, quits cleanly and prints a one-line JSON summary.
class HeadlessRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr double kDefaultSeconds = 10.0;

    explicit HeadlessRunner(const LaunchOptions& options);
    ~HeadlessRunner();

    /// The process's exit status.
    int Run();

private:
    int FrameLimit() const;
    void StepFrame();
    void PrintSummary(int errors) const;

    const LaunchOptions& _options;
    std::shared_ptr<engine::ManualClock> _clock;
    std::unique_ptr<engine::World> _world;
    int _frames = 0;
};
