#pragma once

#include <memory>
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"
#include "game/combat/IDamageable.h"
#include "game/play/PlayWatch.h"

namespace engine {
class Animator;
}
class CopyBones;
class DeadRagdoll;

/// The base of the player and of every enemy: a team, a health, and a death that replaces the
/// character by a ragdoll in its exact pose, flung away from whatever dealt the blow.
class Character : public VNBehaviour, public IDamageable {
    ENGINE_REFLECT(Character, VNBehaviour)

    GameTeam _team = GameTeam::None;
    float _health = 1;
    /// The ragdoll template (a DeadRagdoll at its root) the character turns into.
    std::shared_ptr<engine::Template> ragdollPrefab;
    /// Speed given to the ragdoll's bodies at death, units per second.
    float launchForce = 12;
    /// Spin given to the ragdoll's bodies at death, radians per second.
    float angularForce = 50;
    engine::Ref<CopyBones> _copyBones;
    bool _dead = false;
    /// The first animator in the character's hierarchy.
    engine::Ref<engine::Animator> animator;
    /// Whether the level is in play, told by the World's Game.
    PlayWatch _play;

    GameTeam team() const override { return _team; }
    void setTeam(GameTeam team) override { _team = team; }
    float health() const override { return _health; }
    void setHealth(float health) override { _health = health; }
    bool isDead() const { return _dead; }
    /// Raised once, at death, with the ragdoll the character became (the camera keeps it in view).
    engine::Event<DeadRagdoll&> onRagdoll;

    void Awake() override;
    /// Ignored once dead and outside play; at 0 health or below the character dies.
    void Hit(engine::GameObject* source, float damage) override;

private:
    static void CheckRagdoll(const Character& character, std::vector<engine::ContentProblem>& problems);
    DeadRagdoll* SpawnRagdoll();
    /// The player feels a hit it survives, and harder the one that kills it; enemies' hits are not felt.
    void Felt(bool dead) const;
};
