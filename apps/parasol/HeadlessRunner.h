#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/parasol/LaunchOptions.h"

namespace engine {
class ManualClock;
class World;
}  // namespace engine
namespace platform {
class Services;
}

/// Runs the application without a window: boots it with the phone's services, runs frames at a
/// fixed 60 fps of simulated time as fast as the machine goes (or plays a script), quits cleanly
/// and prints a one-line JSON summary.
class HeadlessRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr double kDefaultSeconds = 10.0;
    static constexpr double kQuitDrainSeconds = 2.0;

    explicit HeadlessRunner(const LaunchOptions& options);
    ~HeadlessRunner();

    /// The process's exit status.
    int Run();

    void StepFrame();
    /// Goes to the background for `seconds` of real time, then comes back.
    void Background(double seconds);
    /// Going to the background (true) or back (false) now.
    void SetBackground(bool background);
    /// Real time that passed outside the frames (a hidden page), added to the clock.
    void AdvanceRealTime(double seconds);
    engine::World& world() { return *_world; }
    platform::Services& services() { return *_services; }
    int frames() const { return _frames; }
    /// Called after every frame with the number of frames run (whole-run benchmarks watch it).
    std::function<void(int frame)> onFrame;
    double realSeconds() const;

private:
    int FrameLimit() const;
    bool StartServices();
    std::string UnwritableOutput() const;
    void OpenTrace();
    void TraceStateChange(int state);
    void FlushTrace();

    const LaunchOptions& _options;
    std::shared_ptr<engine::ManualClock> _clock;
    std::unique_ptr<platform::Services> _services;
    std::unique_ptr<engine::World> _world;
    std::ofstream _trace;
    std::vector<std::pair<double, int>> _pendingTrace;  // state changes of this frame
    int _frames = 0;
};
