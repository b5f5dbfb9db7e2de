#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace platform {

/// The clock and timer queue of the simulated services. It runs on the engine's real time (the
/// frame hook's argument), so a headless run is deterministic: an action due at time T runs during
/// the first frame whose time reaches T, after every action due earlier, and actions due at the same
/// time run in the order they were scheduled. Actions scheduled while the queue runs wait for the
/// next frame, so notifications never nest. Main thread only.
class SimScheduler {
public:
    SimScheduler();
    ~SimScheduler();
    SimScheduler(const SimScheduler&) = delete;
    SimScheduler& operator=(const SimScheduler&) = delete;

    /// Real time of the current (or last) frame, seconds since start-up.
    double now() const { return _now; }
    /// Runs `action` once `delaySeconds` of real time have passed (at the earliest next frame).
    void After(double delaySeconds, std::function<void()> action);
    /// Actions not yet run.
    size_t pending() const { return _queue.size(); }
    /// Advances the clock and runs the due actions; the frame hook calls it.
    void Tick(double realtime);

private:
    std::map<std::pair<double, uint64_t>, std::function<void()>> _queue;
    uint64_t _nextSequence = 0;
    double _now = 0;
    int _hook = 0;
};

}  // namespace platform
