/*
 * Plays haptic presets behind two gates, the feature's switches and a cooldown for each key. The
 * preset methods prefix the caller's key with the preset's name and pass it to Play, which does
 * the checking. The cooldowns share one map that holds, for each key, the game-clock time of its
 * next permitted start.
 */
#include "framework/services/VibrationManager.h"

#include "engine/core/Time.h"
#include "framework/core/VNDataManager.h"
#include "framework/core/VNConfig.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit {

using platform::HapticPreset;

void VibrationManager::Reflect(engine::TypeBuilder<VibrationManager>&) {}

void VibrationManager::Awake() {
    EnterSlot<VibrationManager>(*this);
}

bool VibrationManager::CanVibrate() const {
    const VNConfig* config = frameworkConfig();
    // A missing configuration or data manager counts as switched off, so calls made without them
    // stay silent.
    if (!config || !config->Vibration) return false;
    VNDataManager* data = FindManager<VNDataManager>();
    return data && data->GetVibration();
}

void VibrationManager::Play(HapticPreset preset, const std::string& hapticKey, float delta) {
    if (!CanVibrate()) return;
    const double now = engine::Time::time();
    auto it = _vibrations.find(hapticKey);
    // With a delta of 0.25, a play at 10.0 stores 10.25: a call at 10.1 is dropped, one at 10.25
    // plays. Dropped calls leave the stored time alone, so constant calling still gives regular
    // pulses.
    if (it != _vibrations.end() && now < it->second) return;
    _vibrations[hapticKey] = now + delta;
    if (platform::Services* services = platform::Services::Current()) services->haptics().Play(preset);
}

void VibrationManager::SoftImpact(float delta, const std::string& key) { Play(HapticPreset::SoftImpact, "SoftImpact-" + key, delta); }
void VibrationManager::LightImpact(float delta, const std::string& key) { Play(HapticPreset::LightImpact, "LightImpact-" + key, delta); }
void VibrationManager::MediumImpact(float delta, const std::string& key) { Play(HapticPreset::MediumImpact, "MediumImpact-" + key, delta); }
void VibrationManager::HeavyImpact(float delta, const std::string& key) { Play(HapticPreset::HeavyImpact, "HeavyImpact-" + key, delta); }
void VibrationManager::RigidImpact(float delta, const std::string& key) { Play(HapticPreset::RigidImpact, "RigidImpact-" + key, delta); }
void VibrationManager::Failure(float delta, const std::string& key) { Play(HapticPreset::Failure, "Failure-" + key, delta); }
void VibrationManager::Selection(float delta, const std::string& key) { Play(HapticPreset::Selection, "Selection-" + key, delta); }
void VibrationManager::Success(float delta, const std::string& key) { Play(HapticPreset::Success, "Success-" + key, delta); }
void VibrationManager::Warning(float delta, const std::string& key) { Play(HapticPreset::Warning, "Warning-" + key, delta); }

void VibrationManager::SmartImpact(float impact, float delta, const std::string& key) {
    // Both bounds are strict: 0.5 gives medium, 0.2 light. Each strength has its own cooldown.
    if (impact > 0.66f) HeavyImpact(delta, key);
    else if (impact > 0.33f) MediumImpact(delta, key);
    else LightImpact(delta, key);
}

}  // namespace Varnel::Pubkit
