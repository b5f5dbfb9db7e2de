/*
 * Sets up the player's links at creation and turns its death into a lost level. Awake finds the
 * umbrella and movement and provides the player to the World, then Start applies the opening
 * umbrella mode. Movement switching is passed on to PlayerMovement, and a lethal hit asks the
 * GameStage for a delayed loss.
 */
#include "game/player/Player.h"

#include "engine/core/World.h"
#include "engine/ui/Joystick.h"
#include "game/play/GameStage.h"
#include "game/player/PlayerMovement.h"

void Player::Reflect(engine::TypeBuilder<Player>& type) {
    type.Field("movementSpeed", &Player::movementSpeed, engine::NotNegative())
        .Field("movementSpeedShield", &Player::movementSpeedShield, engine::NotNegative())
        .Field("gliderFallMaxSpeed", &Player::gliderFallMaxSpeed, engine::NotPositive())  // a vertical velocity, down
        .Field("runAnimationLerpSpeed", &Player::runAnimationLerpSpeed, engine::NotNegative())
        .Field("playerRotationLerpSpeed", &Player::playerRotationLerpSpeed, engine::NotNegative())
        .Field("startMode", &Player::startMode)
        .Check([](const Player& player, std::vector<engine::ContentProblem>& problems) {
            if (!player.gameObject().GetComponentInChildren<Umbrella>(true))
                problems.push_back({"", "the player has no Umbrella among its objects: it cannot attack, block or glide"});
        });
}

void Player::Awake() {
    Character::Awake();
    ProvideTo(*gameObject().world());
    umbrella = GetComponentInChildren<Umbrella>(true);
    _playerMovement = GetComponent<PlayerMovement>();
    // A touch held over from the last level must not steer the new player.
    GameStage* stage = gameObject().world()->Find<GameStage>();
    if (engine::Joystick* stick = stage ? stage->joystick() : nullptr) stick->Reset();
}

void Player::ProvideTo(engine::World& world) {
    world.Provide<Player>(*this);
    world.Provide<PlayerCharacter>(*this);
}

void Player::Start() {
    // Waits for Start because PlayerAttack and PlayerMovement subscribe to mode changes in their
    // own Awake, which may run after this one's.
    if (umbrella) umbrella->SwapUmbrellaMode(startMode);
}

void Player::CanMove(bool canMove) {
    if (_playerMovement) _playerMovement->CanMove(canMove);
}

void Player::Hit(engine::GameObject* source, float damage) {
    if (_dead || _reachedGoal) return;
    Character::Hit(source, damage);
    // The guard above let only a living player through, so being dead here means this very hit
    // killed it, and later hits cannot ask for the loss again.
    if (!_dead) return;
    // On the game object: the player's own object goes at the end of this frame.
    if (GameStage* stage = gameObject().world()->Find<GameStage>()) stage->LoseAfter(1.0f);
}
