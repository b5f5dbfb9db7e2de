#pragma once

#include <memory>
#include <string>

#include "apps/framework-sample/SampleOptions.h"

namespace engine {
class ManualClock;
class World;
}  // namespace engine
namespace platform {
class Services;
}

/// One run of the sample: the phone's services, a World with the framework object and the
/// sample's screen, frames until the time is up (or the window closes), then the quit that posts
/// the session report. Prints a one-line JSON summary.
class SampleRun {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr double kHeadlessSeconds = 10.0;
    /// Real seconds the report posted at quit gets to leave; one that does not waits in the outbox.
    static constexpr double kQuitDrainSeconds = 2.0;

    explicit SampleRun(const SampleOptions& options);
    ~SampleRun();

    /// The process's exit status.
    int Run();

private:
    /// The framework object from its template, kept across scene loads: the first step of a game
    /// that puts the framework in.
    bool CreateFramework();
    bool LoadScreen();
    void Frames();
#ifdef PARASOL_HAS_WINDOW
    bool WindowFrames(std::string& failure);
#endif

    const SampleOptions& _options;
    std::shared_ptr<engine::ManualClock> _clock;
    std::unique_ptr<platform::Services> _services;
    std::unique_ptr<engine::World> _world;
    int _frames = 0;
};
