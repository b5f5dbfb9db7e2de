#pragma once

#include "game/combat/Character.h"

/// The base of the enemy shooters: a character with the character's defaults.
class Enemy : public Character {
    ENGINE_REFLECT(Enemy, Character)
};
