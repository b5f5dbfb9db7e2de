/*
 * Keeps the registered particle systems and steps each once per Render, by game or real time as it
 * chooses. Each system stores its own list slot, which Remove needs to find it again.
 */
#include "engine/render/ParticleSimulation.h"

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

void ParticleSimulation::Add(ParticleSystem& system) { _systems.Add(system, system._systemSlot); }

void ParticleSimulation::Remove(ParticleSystem& system) { _systems.Remove(system._systemSlot); }

void ParticleSimulation::Render() { Advance(Time::deltaTime(), Time::unscaledDeltaTime()); }

void ParticleSimulation::Advance(float deltaTime, float unscaledDeltaTime) {
    _systems.ForEach([&](ParticleSystem& system) {
        system.Simulate(system.useUnscaledTime ? unscaledDeltaTime : deltaTime);
    });
}

}  // namespace engine
