#pragma once

#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"

namespace engine {
class ParticleSystem;
}

/// A timed hazard over a marked spot: after `respawnDelay` seconds a rock is shown at `height`,
/// grows to full size in 0.3 s while it falls straight down at constant speed, bursts on the
/// ground (the object's own height) and the wait starts again. It runs whatever the game state.
/// The harm comes from what the rock carries (a kill volume), not from this behaviour.
class FallingRocks : public VNBehaviour {
    ENGINE_REFLECT(FallingRocks, VNBehaviour)

    engine::Ref<engine::GameObject> meteor;              ///< the rock, a child moved in local space
    engine::Ref<engine::ParticleSystem> groundRockHitVFX;  ///< played where the rock lands
    engine::Ref<engine::GameObject> impact;              ///< the marker on the ground
    float fallDelay = 0;     ///< seconds from `height` to the ground; must be above 0
    float respawnDelay = 0;  ///< seconds with no rock before each one, the first included
    float height = 0;        ///< local height at which each rock is shown
    float _timer = 0;        ///< seconds left before the next rock
    bool _refused = false;   ///< content refused this spot: no rock ever falls

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
