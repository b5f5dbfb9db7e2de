/*
 * Stands in for the haptics hardware: each Play stamps the preset with the scheduler's current
 * time, keeps it in memory and writes its name to the journal.
 */
#include "platform/haptics/Haptics.h"

#include "platform/core/Journal.h"
#include "platform/core/SimScheduler.h"

namespace platform {

const char* Haptics::Name(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::SoftImpact: return "SoftImpact";
        case HapticPreset::LightImpact: return "LightImpact";
        case HapticPreset::MediumImpact: return "MediumImpact";
        case HapticPreset::HeavyImpact: return "HeavyImpact";
        case HapticPreset::RigidImpact: return "RigidImpact";
        case HapticPreset::Failure: return "Failure";
        case HapticPreset::Selection: return "Selection";
        case HapticPreset::Success: return "Success";
        case HapticPreset::Warning: return "Warning";
    }
    // Reached only by a value outside the enum; with no default case, compilers can warn when a
    // new preset lacks a name.
    return "Unknown";
}

void Haptics::Play(HapticPreset preset) {
    _played.push_back({preset, _scheduler.now()});
    _journal.Call("haptics", "Play", {{"preset", Name(preset)}});
}

}  // namespace platform
