/*
 * Enters the player's components in the engine's type registry. Each type has its own call, so a
 * new reflected component of the player needs one here too.
 */
#include "game/player/PlayerTypes.h"

#include "game/player/FastClickDetector.h"
#include "game/player/Player.h"
#include "game/player/PlayerAnimatorListener.h"
#include "game/player/PlayerAttack.h"
#include "game/player/PlayerBorders.h"
#include "game/player/PlayerMovement.h"

void RegisterPlayerTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<Player>();
    TypeRegistry::Register<PlayerMovement>();
    TypeRegistry::Register<PlayerBorders>();
    TypeRegistry::Register<FastClickDetector>();
    TypeRegistry::Register<PlayerAttack>();
    TypeRegistry::Register<PlayerAnimatorListener>();
}
