#pragma once

#include <cstdint>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"

namespace engine {

/// What a particle system does with its object once it has stopped and its last particle died.
enum class ParticleSystemStopAction { None, Disable, Destroy };
template <> struct EnumTraits<ParticleSystemStopAction> { static const EnumInfo& Info(); };

/// How Stop ends a system: stop emitting and let the particles alive finish their lives, or stop
/// emitting and clear them at once.
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

/// An emitter of short-lived particles, kept as ages and seeds; the window build draws each on a
/// steady path of its own. It emits `rateOverTime` particles per second plus `burstCount` at the
/// start of each cycle of `duration` seconds, each living `startLifetime` seconds, at most `maxParticles`
/// at a time. It is playing from Play until it has stopped emitting and its last particle died;
/// then its `stopAction` runs. It advances after the LateUpdates by game time (real time with
/// `useUnscaledTime`), only while enabled on an active object; deactivation clears it.
class ParticleSystem : public Behaviour {
    ENGINE_REFLECT(ParticleSystem, engine::Behaviour)

public:
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1;
    float rateOverTime = 10;
    int burstCount = 0;
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    Color startColor;
    float startSpeed = 2;    ///< units a second, away from the emitter
    float startSize = 0.3f;  ///< world units across

    /// Starts emitting from the start of a cycle (a system still finishing keeps its particles);
    /// nothing changes while it is already emitting. With children: every active particle system
    /// below it too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    /// Removes the particles alive, keeping the system's state otherwise.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not.
    void Emit(int count);

    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _emitting; }
    bool isStopped() const { return !_playing; }
    int particleCount() const { return static_cast<int>(_lives.size()); }
    /// Seconds into the current cycle.
    float time() const { return _time; }
    /// Seconds each live particle has left, oldest first.
    const std::vector<float>& particleLives() const { return _lives; }
    /// A number that stays with the particle at `index` for its whole life (its place in the order
    /// of emission), so that drawing gives each particle its own steady path.
    uint32_t particleSeed(int index) const {
        return _emitted - static_cast<uint32_t>(_lives.size()) + static_cast<uint32_t>(index);
    }

    /// Runs `deltaTime` seconds of the simulation (the World calls it every frame).
    void Simulate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    template <class F> void ForEach(bool withChildren, F&& action);
    void PlaySelf();
    void StopSelf(ParticleSystemStopBehavior behavior);
    void Finish();

    std::vector<float> _lives;  // seconds each live particle has left
    float _time = 0;
    float _emitDebt = 0;        // fraction of a particle owed to the next frame
    uint32_t _emitted = 0;      // particles emitted so far, wrapping
    bool _playing = false;
    bool _emitting = false;
    int _systemSlot = -1;

    friend class ParticleSimulation;
};

}  // namespace engine
