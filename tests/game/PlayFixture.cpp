/*
 * Brings the full game to level 1 by stepping frames and pressing the Play button, then hands out
 * the player and joystick that the running game holds.
 */
#include "tests/game/PlayFixture.h"

#include <gtest/gtest.h>

#include "engine/ui/Joystick.h"
#include "game/flow/Game.h"
#include "game/flow/MenuGame.h"
#include "game/player/Player.h"

PlayFixture::PlayFixture(bool play) {
    Step(2);  // Home, then the map's first frame spawns the player
    if (!play) return;
    Press("bPlay");
    Step();
    EXPECT_EQ(game().state(), States::Playing);
}

Player& PlayFixture::player() const { return *VNBehaviour::PLAYER->get(); }
engine::Joystick& PlayFixture::joystick() const { return *game().menuGame->joystick; }
