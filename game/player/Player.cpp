#include "game/player/Player.h"

#include "engine/core/World.h"
#include "engine/ui/Joystick.h"
#include "game/flow/Game.h"
#include "game/flow/MenuGame.h"
#include "game/player/PlayerMovement.h"

void Player::Reflect(engine::TypeBuilder<Player>& type) {
    type.Field("movementSpeed", &Player::movementSpeed)
        .Field("movementSpeedShield", &Player::movementSpeedShield)
        .Field("gliderFallMaxSpeed", &Player::gliderFallMaxSpeed)
        .Field("runAnimationLerpSpeed", &Player::runAnimationLerpSpeed)
        .Field("playerRotationLerpSpeed", &Player::playerRotationLerpSpeed)
        .Field("startMode", &Player::startMode)
        .Check([](const Player& player, std::vector<engine::ContentProblem>& problems) {
            if (!player.gameObject().GetComponentInChildren<Umbrella>(true))
                problems.push_back({"", "the player has no Umbrella among its objects: it cannot attack, block or glide"});
        });
}

void Player::Awake() {
    Character::Awake();
    gameObject().world()->Provide<Player>(*this);
    umbrella = GetComponentInChildren<Umbrella>(true);
    _playerMovement = GetComponent<PlayerMovement>();
    // A touch held over from the last level must not steer the new player.
    Game* game = GAME->get();
    if (game && game->menuGame && game->menuGame->joystick) game->menuGame->joystick->Reset();
}

void Player::Start() {
    if (umbrella) umbrella->SwapUmbrellaMode(startMode);
}

void Player::CanMove(bool canMove) {
    if (_playerMovement) _playerMovement->CanMove(canMove);
}

void Player::Hit(engine::GameObject* source, float damage) {
    if (_dead || _reachedGoal) return;
    Character::Hit(source, damage);
    if (!_dead) return;
    // On the game object: the player's own object goes at the end of this frame.
    if (Game* game = GAME->get()) game->LoseAfter(1.0f);
}
