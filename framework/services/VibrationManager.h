#pragma once

#include <map>
#include <string>

#include "framework/core/BaseManager.h"

namespace platform {
enum class HapticPreset;
}

namespace Varnel::Pubkit {

/// Haptic presets, obeying the configuration's vibration feature and the player's vibration
/// switch, each preset and caller key at most once per `delta` seconds of game clock.
class VibrationManager : public BaseManager {
    ENGINE_REFLECT(VibrationManager, BaseManager)

    static constexpr float DEFAULT_DELTA = 0.03f;

    void Awake() override;

    void SoftImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
    void LightImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
    void MediumImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
    void HeavyImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
    void RigidImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
    void Failure(float delta = DEFAULT_DELTA, const std::string& key = "");
    void Selection(float delta = DEFAULT_DELTA, const std::string& key = "");
    void Success(float delta = DEFAULT_DELTA, const std::string& key = "");
    void Warning(float delta = DEFAULT_DELTA, const std::string& key = "");
    /// Heavy above 0.66, medium above 0.33, light otherwise.
    void SmartImpact(float impact, float delta = DEFAULT_DELTA, const std::string& key = "");

    /// Haptic key → game-clock time before which it may not play again.
    const std::map<std::string, double>& vibrations() const { return _vibrations; }

private:
    void Play(platform::HapticPreset preset, const std::string& hapticKey, float delta);
    bool CanVibrate() const;

    std::map<std::string, double> _vibrations;
};

}  // namespace Varnel::Pubkit
