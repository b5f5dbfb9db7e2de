/*
 * Registers the abstract gun type, which adds no reflected fields.
 */
#include "game/combat/WeaponGun.h"

void WeaponGun::Reflect(engine::TypeBuilder<WeaponGun>&) {}
