/*
 * Gathers type registration into one call that runs the engine's function, then the framework's,
 * then those of the game's modules; a new module adds its call here.
 */
#include "game/assembly/ModuleTypes.h"

#include "engine/assembly/EngineTypes.h"
#include "framework/assembly/FrameworkTypes.h"
#include "game/combat/CombatTypes.h"
#include "game/flow/GameTypes.h"
#include "game/level/LevelTypes.h"
#include "game/play/PlayTypes.h"
#include "game/player/PlayerTypes.h"

void RegisterModuleTypes() {
    engine::RegisterEngineTypes();
    Varnel::Pubkit::RegisterFrameworkTypes();
    RegisterPlayTypes();
    RegisterGameTypes();
    RegisterPlayerTypes();
    RegisterCombatTypes();
    RegisterLevelTypes();
}
