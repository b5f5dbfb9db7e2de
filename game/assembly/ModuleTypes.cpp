#include "game/assembly/ModuleTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/content/ContentTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "framework/assembly/FrameworkTypes.h"
#include "game/combat/CombatTypes.h"
#include "game/flow/GameTypes.h"
#include "game/level/LevelTypes.h"
#include "game/play/PlayTypes.h"
#include "game/player/PlayerTypes.h"

void RegisterModuleTypes() {
    engine::RegisterContentTypes();
    engine::RegisterAnimTypes();
    engine::RegisterAudioTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    Varnel::Pubkit::RegisterFrameworkTypes();
    RegisterPlayTypes();
    RegisterGameTypes();
    RegisterPlayerTypes();
    RegisterCombatTypes();
    RegisterLevelTypes();
}
