#include "game/flow/GameTypes.h"

#include "engine/core/Application.h"
#include "game/combat/ShooterTypes.h"
#include "game/flow/Cam.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/GameFeedback.h"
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
#include "game/player/Player.h"
#include "game/combat/Character.h"
#include "game/combat/CopyBones.h"
#include "game/combat/DeadRagdoll.h"
#include "game/combat/Enemy.h"
#include "game/combat/KillDamageable.h"
#include "game/combat/PlayerAnimatorListener.h"
#include "game/combat/PlayerAttack.h"
#include "game/combat/Umbrella.h"
#include "game/combat/UmbrellaGlider.h"
#include "game/combat/UmbrellaShield.h"
#include "game/combat/UmbrellaSwapButton.h"
#include "game/combat/UmbrellaSword.h"
#include "game/player/FastClickDetector.h"
#include "game/player/PlayerBorders.h"
#include "game/player/PlayerMovement.h"

void RegisterGameTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<Game>();
    TypeRegistry::Register<DataManager>();
    TypeRegistry::Register<ResourcesManager>();
    TypeRegistry::Register<Cam>();
    TypeRegistry::Register<MenuHome>();
    TypeRegistry::Register<MenuGame>();
    TypeRegistry::Register<MenuLose>();
    TypeRegistry::Register<MenuWin>();
    TypeRegistry::Register<LevelIndicator>();
    TypeRegistry::Register<Tutorial>();
    TypeRegistry::Register<GameFeedback>();
    TypeRegistry::Register<Map>();
    TypeRegistry::Register<PlayerSpawner>();
    TypeRegistry::Register<Player>();
    TypeRegistry::Register<Character>();
    TypeRegistry::Register<Enemy>();
    TypeRegistry::Register<CopyBones>();
    TypeRegistry::Register<DeadRagdoll>();
    TypeRegistry::Register<KillDamageable>();
    TypeRegistry::Register<Umbrella>();
    TypeRegistry::Register<UmbrellaSword>();
    TypeRegistry::Register<UmbrellaShield>();
    TypeRegistry::Register<UmbrellaGlider>();
    TypeRegistry::Register<UmbrellaSwapButton>();
    TypeRegistry::Register<PlayerAttack>();
    TypeRegistry::Register<PlayerAnimatorListener>();
    TypeRegistry::Register<PlayerMovement>();
    TypeRegistry::Register<PlayerBorders>();
    TypeRegistry::Register<FastClickDetector>();
    RegisterShooterTypes();
    engine::Application::ClearBeforeSceneLoad();
    engine::Application::AddBeforeSceneLoad(&VNBootstrapper::ExecuteVNManager);
}
