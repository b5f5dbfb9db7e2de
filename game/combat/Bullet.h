#pragma once

#include <memory>
#include <string>

#include "engine/content/Template.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "base/VNBehaviour.h"
#include "game/combat/IDamageable.h"

namespace engine {
class Collider;
}

/// A bullet: flies straight along its facing, hurts the first damageable thing of another side
/// it passes through, stops at "Level" geometry and expires after `lifetime` seconds. The shield
/// turns it back and puts it on the player's side.
class Bullet : public VNBehaviour {
    ENGINE_REFLECT(Bullet, VNBehaviour)

    float moveSpeed = 0;  ///< units per second along its forward axis
    std::shared_ptr<engine::Template> hitParticlePrefab;  ///< impact effect; it removes itself
    std::shared_ptr<engine::Template> bounceFlashPrefab;  ///< the flash where a shield turns it; it removes itself
    float lifetime = 8;   ///< seconds of game time from creation to removal
    GameTeam team = GameTeam::Enemy;  ///< never hurts its own side
    bool _damagedSomething = false;   ///< a bullet hurts at most once
    engine::Ref<engine::GameObject> _lastBounceSource;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    /// Turns the bullet along `newForward` and onto `newTeam`, once per bouncing object: a second
    /// bounce from the same `source` (null included) changes nothing.
    void Bounce(const engine::Vector3& newForward, engine::GameObject* source, GameTeam newTeam);

private:
    void Consume();
    /// Leaves `prefab` where the bullet is and plays `effect` there.
    engine::GameObject* Flash(const std::shared_ptr<engine::Template>& prefab, const std::string& effect);
};
