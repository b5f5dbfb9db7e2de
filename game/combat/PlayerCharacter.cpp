/*
 * Reflects no fields of its own, so `umbrella` is not declared there.
 */
#include "game/combat/PlayerCharacter.h"

void PlayerCharacter::Reflect(engine::TypeBuilder<PlayerCharacter>&) {}
