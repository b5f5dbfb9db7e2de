#pragma once

#include "game/player/Player.h"
#include "tests/game/combat/ArenaDriver.h"

class PlayerMovement;

/// Playing a level with the shipped player (see ArenaDriver): a bare World with the state
/// machine, or the whole game.
class LevelDriver : public ArenaDriver {
public:
    Player& player() const override = 0;
    PlayerMovement& movement() const;
};
