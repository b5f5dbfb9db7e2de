/*
 * Hands the level's behaviour classes to the engine's type registry one at a time, then has
 * MapSeriesCheck add its content check. Nothing in the function gathers classes by itself, so each
 * further type needs its own include and its own line.
 */
#include "game/level/LevelTypes.h"

#include "engine/content/TypeInfo.h"
#include "game/level/BuildingRandomSetter.h"
#include "game/level/ConstantPulse.h"
#include "game/level/ConstantRotation.h"
#include "game/level/Door.h"
#include "game/level/FallingRocks.h"
#include "game/level/InputMechanism.h"
#include "game/level/DoorInputLines.h"
#include "game/level/GoalPointer.h"
#include "game/level/LevelEnd.h"
#include "game/level/SeeThroughInFront.h"
#include "game/level/Lever.h"
#include "game/level/MapSeriesCheck.h"
#include "game/level/OffsetAnimation.h"
#include "game/level/Target.h"
#include "game/level/WorldCamFront.h"

void RegisterLevelTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<InputMechanism>();
    TypeRegistry::Register<Lever>();
    TypeRegistry::Register<Target>();
    TypeRegistry::Register<GoalPointer>();
    TypeRegistry::Register<DoorInputLines>();
    TypeRegistry::Register<SeeThroughInFront>();
    TypeRegistry::Register<Door>();
    TypeRegistry::Register<LevelEnd>();
    TypeRegistry::Register<FallingRocks>();
    TypeRegistry::Register<ConstantPulse>();
    TypeRegistry::Register<ConstantRotation>();
    TypeRegistry::Register<BuildingRandomSetter>();
    TypeRegistry::Register<WorldCamFront>();
    TypeRegistry::Register<OffsetAnimation>();
    // Unlike the lines above this adds no type: it hands the content validator a callback that
    // calls MapSeriesCheck::Run.
    MapSeriesCheck::Register();
}
