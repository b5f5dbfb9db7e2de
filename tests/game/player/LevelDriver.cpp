/*
 * Looks the movement component up anew at each call; the player must have one.
 */
#include "tests/game/player/LevelDriver.h"

#include "game/player/PlayerMovement.h"

PlayerMovement& LevelDriver::movement() const { return *player().GetComponent<PlayerMovement>(); }
