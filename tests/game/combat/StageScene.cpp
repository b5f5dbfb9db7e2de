/*
 * Sets up a small World for combat tests and takes it down again. Types are registered and the
 * content root is chosen before the first object is made, then come the event system, the screen
 * and the state machine with its map object. Both spawn methods place template instances under
 * that map, so they depend on the constructor having finished.
 */
#include "tests/game/combat/StageScene.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assembly/EngineTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "game/combat/CombatTypes.h"
#include "game/play/PlayTypes.h"
#include "tests/game/combat/PlayerStandIn.h"
#include "tests/game/combat/SwingEventsStandIn.h"

namespace {

void RegisterTypes() {
    engine::RegisterEngineTypes();
    RegisterPlayTypes();
    RegisterCombatTypes();
    engine::TypeRegistry::Register<StageStandIn>();
    engine::TypeRegistry::Register<PlayerStandIn>();
    engine::TypeRegistry::Register<SwingEventsStandIn>();
}

}  // namespace

StageScene::StageScene() {
    RegisterTypes();
    const char* content = std::getenv("PARASOL_CONTENT");
    engine::Resources::SetRoot(content ? content : "content");
    engine::Resources::Clear();
    _test = std::make_unique<testing_support::TestWorld>();

    _test->Create("EventSystem")->AddComponent<engine::EventSystem>();
    _screen = GameScreen::Build(*_test);
    engine::GameObject* machine = _test->Create("Game");
    // Held inactive until the stick and the map object are set, so that activation finds both in
    // place.
    machine->SetActive(false);
    _stage = machine->AddComponent<StageStandIn>();
    _stage->stick = _screen.joystick;
    _stage->mapObject = _test->Create("Map", machine);
    machine->SetActive(true);
    _stage->setState(States::Home);
}

StageScene::~StageScene() {
    // Quit goes out while the world still exists, and the resource cache is emptied after the
    // world's objects are gone.
    _test->world().Quit();
    _test.reset();
    engine::Resources::Clear();
}

engine::GameObject* StageScene::SpawnPlayer(const engine::Template& player, const engine::Vector3& position) {
    return engine::Instantiate(player, position, engine::math::Identity(), &map().transform());
}

engine::GameObject* StageScene::Spawn(const std::string& path, const engine::Vector3& position, float yaw) {
    auto prefab = engine::Resources::Load<engine::Template>(path);
    // A failed expectation does not end the test, so the caller gets null.
    EXPECT_TRUE(prefab) << path;
    if (!prefab) return nullptr;
    return engine::Instantiate(*prefab, position, engine::math::Euler(0, yaw, 0), &map().transform());
}
