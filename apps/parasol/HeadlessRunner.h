#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/parasol/InputRecorder.h"
#include "apps/parasol/LaunchOptions.h"

namespace engine {
class ManualClock;
class World;
}  // namespace engine
namespace platform {
class Services;
}

/// What a window adds to a run: its events before each frame, drawing after it, screenshots, and
/// whether the run follows the real clock (a person playing) or steps 1/60 s a frame (scripts,
/// fixed-length runs, benchmarks).
class FrameView {
public:
    virtual ~FrameView() = default;
    /// Before the World's frame: the window's events.
    virtual void BeforeFrame() = 0;
    /// After the World's frame: draw it and show it.
    virtual void AfterFrame(engine::World& world) = 0;
    /// Draws the World as it is now and writes it as a PNG; answers "" or what went wrong.
    virtual std::string Screenshot(engine::World& world, const std::string& file) = 0;
    /// Seconds of real time the next frame stands for.
    virtual double NextFrameSeconds() = 0;
    /// The run lasts until the window closes (no frame limit).
    virtual bool untilClosed() const = 0;
};

/// Runs the application without a window: boots it with the phone's services, runs frames at a
/// fixed 60 fps of simulated time as fast as the machine goes (or plays a script), quits cleanly
/// and prints a one-line JSON summary.
class HeadlessRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr double kDefaultSeconds = 10.0;
    static constexpr double kQuitDrainSeconds = 2.0;

    /// With a view the run is drawn in its window; without, it never touches the display.
    explicit HeadlessRunner(const LaunchOptions& options, FrameView* view = nullptr);
    ~HeadlessRunner();

    /// The process's exit status.
    int Run();

    void StepFrame();
    /// Goes to the background for `seconds` of real time, then comes back.
    void Background(double seconds);
    /// Going to the background (true) or back (false) now, as the window's focus says.
    void SetBackground(bool background);
    /// Finishes the transfers that ended while no frame runs (a hidden page).
    void PollNetwork();
    /// Writes the frame as it is now as a PNG; answers "" or what went wrong (no window).
    std::string Screenshot(const std::string& file);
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
    void TraceConfig();
    void TraceAds();
    void TraceAd(const char* format, const char* state);
    void FlushTrace();

    const LaunchOptions& _options;
    FrameView* _view;
    std::shared_ptr<engine::ManualClock> _clock;
    std::unique_ptr<platform::Services> _services;
    std::unique_ptr<engine::World> _world;
    std::ofstream _trace;
    std::unique_ptr<InputRecorder> _recorder;  // with --record
    bool _recordedBackground = false;           // a recorded run in the background runs no frames
    double _backgroundSince = 0;                // steady seconds when it went there
    struct TraceLine {
        double time;
        int state;           // a state change, or -1 for a level event
        std::string members;  // a level event's members after "t"
    };
    std::vector<TraceLine> _pendingTrace;  // this frame's lines, in the order they happened
    int _frames = 0;
    bool _levelEnded = false;  ///< a Win or a Lose came (what --until-level-ends waits for)
};
