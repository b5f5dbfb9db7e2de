#pragma once

#include <vector>

namespace platform {

class Journal;
class SimScheduler;

/// The haptics service's presets.
enum class HapticPreset { SoftImpact, LightImpact, MediumImpact, HeavyImpact, RigidImpact, Failure, Selection, Success, Warning };

/// The haptics service, simulated: it records every preset played, with the real time it played at.
class Haptics {
public:
    /// One preset played.
    struct Played {
        HapticPreset preset;
        double time;  ///< real time, seconds since start-up
    };

    Haptics(SimScheduler& scheduler, Journal& journal) : _scheduler(scheduler), _journal(journal) {}

    /// Plays `preset`.
    void Play(HapticPreset preset);
    /// Every preset played so far, in order.
    const std::vector<Played>& played() const { return _played; }
    /// The preset's name, e.g. "LightImpact".
    static const char* Name(HapticPreset preset);

private:
    SimScheduler& _scheduler;
    Journal& _journal;
    std::vector<Played> _played;
};

}  // namespace platform
