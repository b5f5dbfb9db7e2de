#pragma once

#include <memory>

#include "base/VNBehaviour.h"
#include "engine/content/Template.h"

namespace engine {
class Collider;
}

/// The goal: when the player enters its trigger, control is taken away, the umbrella folds back
/// to the sword, and the player is drawn onto the goal and turned about over 0.6 s; the level is
/// won when the turn ends. It keeps no state: the win happens once because Game.Win acts only
/// while playing.
class LevelEnd : public VNBehaviour {
    ENGINE_REFLECT(LevelEnd, VNBehaviour)

    /// The burst that celebrates the arrival, played on the goal (none when empty).
    std::shared_ptr<engine::Template> celebrationPrefab;

    void OnTriggerEnter(engine::Collider& other) override;
};
