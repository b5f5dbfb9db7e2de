#pragma once

#include "engine/core/SlotList.h"
#include "engine/core/World.h"

namespace engine {

class ParticleSystem;

/// Advances the World's active particle systems in its Render hook, after the LateUpdates.
class ParticleSimulation : public WorldSystem {
public:
    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    void Render() override;
    void Advance(float deltaTime, float unscaledDeltaTime);
    size_t count() const { return _systems.count(); }

private:
    SlotList<ParticleSystem> _systems;
};

}  // namespace engine
