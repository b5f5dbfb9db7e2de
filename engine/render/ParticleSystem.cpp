/*
 * Runs a particle emitter as a list of remaining lifetimes. Play starts a cycle with a burst,
 * Simulate ages the particles and emits new ones, and Finish runs the stop action once emission
 * has ended and the list is empty. _playing outlasts _emitting while the last particles die.
 * Additions go to the end of the list and removals keep its order, which particleSeed relies on to
 * number particles.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSimulation.h"

namespace engine {

const EnumInfo& EnumTraits<ParticleSystemStopAction>::Info() {
    static const EnumInfo info{"ParticleSystemStopAction", {{"None", 0}, {"Disable", 1}, {"Destroy", 2}}};
    return info;
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& type) {
    type.Field("duration", &ParticleSystem::duration, NotNegative())
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime, NotNegative())
        .Field("rateOverTime", &ParticleSystem::rateOverTime, NotNegative())
        .Field("burstCount", &ParticleSystem::burstCount, NotNegative())
        .Field("maxParticles", &ParticleSystem::maxParticles, NotNegative())
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("stopAction", &ParticleSystem::stopAction)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize);
}

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& action) {
    if (!withChildren) {
        action(*this);
        return;
    }
    // Children are reached through the hierarchy, and each acts on itself alone, so nothing
    // recurses.
    for (ParticleSystem* system : gameObject().GetComponentsInChildren<ParticleSystem>()) action(*system);
    // An inactive system is not among the active hierarchy's, but was asked for by name.
    if (!gameObject().activeInHierarchy()) action(*this);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& system) { system.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& system) { system.StopSelf(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
    // Emission and the clock carry on; a system that had already stopped emitting finishes in its
    // next Simulate.
    ForEach(withChildren, [](ParticleSystem& system) { system._lives.clear(); });
}

void ParticleSystem::PlaySelf() {
    if (_emitting) return;
    _playing = true;
    _emitting = true;
    _time = 0;
    _emitDebt = 0;
    Emit(burstCount);
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
    _emitting = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) _lives.clear();
    // The _playing test keeps a repeated Stop from running the stop action again.
    if (_playing && _lives.empty()) Finish();
}

void ParticleSystem::Emit(int count) {
    // Stays at 0 when maxParticles has been lowered below the number alive.
    int room = std::max(0, maxParticles - particleCount());
    const int added = std::clamp(count, 0, room);
    _lives.insert(_lives.end(), static_cast<size_t>(added), startLifetime);
    _emitted += static_cast<uint32_t>(added);
}

void ParticleSystem::Simulate(float deltaTime) {
    // Written as a negated comparison so that a NaN step is rejected along with zero and negative
    // ones.
    if (!_playing || !(deltaTime > 0)) return;
    // Ageing comes before emission, so particles born in this step start with their full lifetime.
    for (float& life : _lives) life -= deltaTime;
    _lives.erase(std::remove_if(_lives.begin(), _lives.end(), [](float life) { return life <= 0; }), _lives.end());
    if (_emitting) {
        // The minimum keeps the division by cycle below valid when duration is 0.
        float cycle = std::max(duration, 0.0001f);
        // Only the part of this step inside the cycle emits, unless the cycle starts again.
        float emitting = looping ? deltaTime : std::min(deltaTime, cycle - _time);
        // Fractions carry over so that slow rates still emit: at 10 per second, a step of 0.25
        // owes 2.5, emits 2 and keeps 0.5.
        _emitDebt += rateOverTime * emitting;
        int whole = static_cast<int>(_emitDebt);
        _emitDebt -= static_cast<float>(whole);
        Emit(whole);
        _time += deltaTime;
        if (_time >= cycle) {
            if (looping) {
                // A long step can span several cycles: with a cycle of 5, a time of 12 wraps to 2,
                // yet only one burst is emitted.
                int cycles = static_cast<int>(_time / cycle);
                _time -= static_cast<float>(cycles) * cycle;
                Emit(burstCount * std::min(cycles, 1));
            } else {
                _time = cycle;
                _emitting = false;
            }
        }
    }
    if (!_emitting && _lives.empty()) Finish();
}

void ParticleSystem::Finish() {
    // Both flags drop before the stop action, so a Stop reached from it cannot finish the system a
    // second time.
    _playing = false;
    _emitting = false;
    switch (stopAction) {
        case ParticleSystemStopAction::None: break;
        case ParticleSystemStopAction::Disable: gameObject().SetActive(false); break;
        case ParticleSystemStopAction::Destroy:
            if (World* world = gameObject().world()) world->Destroy(&gameObject());
            break;
    }
}

void ParticleSystem::OnEnable() {
    if (World* world = gameObject().world()) world->GetSystem<ParticleSimulation>().Add(*this);
    // Starts this system alone; each child decides by its own playOnAwake when it is enabled.
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    if (World* world = gameObject().world()) world->GetSystem<ParticleSimulation>().Remove(*this);
    // Hidden effects do not resume half-way when shown again.
    _lives.clear();
    // The flags are cleared directly instead of through Finish, so being disabled does not trigger
    // the stop action.
    _playing = false;
    _emitting = false;
}

}  // namespace engine
