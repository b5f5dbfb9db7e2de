#include "engine/render/ParticleSimulation.h"

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

void ParticleSimulation::Add(ParticleSystem& system) {
    if (system._systemSlot >= 0) return;
    system._systemSlot = static_cast<int>(_systems.size());
    _systems.push_back(&system);
}

void ParticleSimulation::Remove(ParticleSystem& system) {
    int slot = system._systemSlot;
    if (slot < 0) return;
    system._systemSlot = -1;
    _systems[slot] = nullptr;
    ++_gaps;
    if (_iterating == 0) Compact();
}

void ParticleSimulation::Render() { Advance(Time::deltaTime(), Time::unscaledDeltaTime()); }

void ParticleSimulation::Advance(float deltaTime, float unscaledDeltaTime) {
    ++_iterating;
    size_t count = _systems.size();
    for (size_t i = 0; i < count; ++i)
        if (ParticleSystem* system = _systems[i]) system->Simulate(system->useUnscaledTime ? unscaledDeltaTime : deltaTime);
    if (--_iterating == 0 && _gaps > 0) Compact();
}

void ParticleSimulation::Compact() {
    size_t kept = 0;
    for (ParticleSystem* system : _systems) {
        if (!system) continue;
        system->_systemSlot = static_cast<int>(kept);
        _systems[kept++] = system;
    }
    _systems.resize(kept);
    _gaps = 0;
}

}  // namespace engine
