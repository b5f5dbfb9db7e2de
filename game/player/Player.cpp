#include "game/player/Player.h"

#include "engine/ui/Joystick.h"
#include "game/flow/Game.h"
#include "game/flow/MenuGame.h"

void Player::Reflect(engine::TypeBuilder<Player>&) {}

void Player::Awake() {
    VNBehaviour::Awake();
    PLAYER = this;
    Game* game = GAME->get();
    if (game && game->menuGame && game->menuGame->joystick) game->menuGame->joystick->Reset();
}
