/*
 * Makes the flow's behaviours known to the type registry, then leaves
 * VNBootstrapper::ExecuteVNManager as the one hook run before a scene loads.
 */
#include "game/flow/GameTypes.h"

#include "engine/core/Application.h"
#include "game/flow/Cam.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/JoystickFade.h"
#include "game/flow/LevelIndicator.h"
#include "game/flow/Map.h"
#include "game/flow/MenuGame.h"
#include "game/flow/MenuHome.h"
#include "game/flow/MenuLose.h"
#include "game/flow/MenuWin.h"
#include "game/flow/PlayerSpawner.h"
#include "game/flow/ResourcesManager.h"
#include "game/flow/Tutorial.h"
#include "game/flow/VNBootstrapper.h"

void RegisterGameTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<Game>();
    TypeRegistry::Register<DataManager>();
    TypeRegistry::Register<ResourcesManager>();
    TypeRegistry::Register<Cam>();
    // Their shared base, Menu, has a pure virtual method and is not registered with them.
    TypeRegistry::Register<MenuHome>();
    TypeRegistry::Register<MenuGame>();
    TypeRegistry::Register<MenuLose>();
    TypeRegistry::Register<MenuWin>();
    TypeRegistry::Register<LevelIndicator>();
    TypeRegistry::Register<JoystickFade>();
    TypeRegistry::Register<Tutorial>();
    TypeRegistry::Register<Map>();
    TypeRegistry::Register<PlayerSpawner>();
    // Clearing first keeps a second call from adding the hook twice. It also drops hooks added
    // earlier by others, so those must be added after this call.
    engine::Application::ClearBeforeSceneLoad();
    engine::Application::AddBeforeSceneLoad(&VNBootstrapper::ExecuteVNManager);
}
