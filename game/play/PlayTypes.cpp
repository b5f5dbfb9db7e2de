/*
 * Enters the play components in the engine's type registry, one call each.
 */
#include "game/play/PlayTypes.h"

#include "game/play/GameFeedback.h"
#include "game/play/GameStage.h"

void RegisterPlayTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<GameStage>();
    TypeRegistry::Register<GameFeedback>();
}
