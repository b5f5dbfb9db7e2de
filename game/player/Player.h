#pragma once

#include "engine/core/Ref.h"
#include "game/combat/PlayerCharacter.h"
#include "game/combat/Umbrella.h"

class PlayerMovement;
namespace engine {
class World;
}

/// The player character: a character with the level's movement tuning, the umbrella it carries
/// and its movement. Readers take the tuning from the registered PLAYER.
class Player : public PlayerCharacter {
    ENGINE_REFLECT(Player, PlayerCharacter)

    /// Running speed in Sword and Glider mode, units per second; the running animation's reference.
    float movementSpeed = 5;
    /// Running speed in Shield mode, units per second.
    float movementSpeedShield = 2.5f;
    /// The lowest vertical velocity the open glider allows, units per second (negative: a fall).
    float gliderFallMaxSpeed = -1.5f;
    /// Rate at which the running animation follows the speed, per second.
    float runAnimationLerpSpeed = 4;
    /// Rate at which the facing follows the direction of travel, per second.
    float playerRotationLerpSpeed = 8;
    UmbrellaMode startMode = UmbrellaMode::Sword;
    engine::Ref<PlayerMovement> _playerMovement;

    float glideFallLimit() const override { return gliderFallMaxSpeed; }
    void Awake() override;
    /// Makes this the World's player, under its own name and as combat sees it.
    void ProvideTo(engine::World& world);
    void Start() override;
    void CanMove(bool canMove);
    /// Called by the goal: from then on nothing can hurt the player, so the walk-in onto the goal
    /// always ends in the win.
    void ReachGoal() { _reachedGoal = true; }
    bool reachedGoal() const { return _reachedGoal; }
    /// A lethal hit ends the level as lost one second later; once the goal is reached, hits do nothing.
    void Hit(engine::GameObject* source, float damage) override;

private:
    bool _reachedGoal = false;
};
