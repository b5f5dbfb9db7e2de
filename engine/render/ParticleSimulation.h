#pragma once

#include <vector>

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
    size_t count() const { return _systems.size() - _gaps; }

private:
    void Compact();

    std::vector<ParticleSystem*> _systems;  // null where one left during a pass
    size_t _gaps = 0;
    int _iterating = 0;
};

}  // namespace engine
