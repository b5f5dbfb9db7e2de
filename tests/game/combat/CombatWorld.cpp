#include "tests/game/combat/CombatWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assembly/EngineTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/CombatTypes.h"
#include "game/play/PlayTypes.h"
#include "tests/game/combat/SwingEventsStandIn.h"

using engine::Vector3;

namespace {

void RegisterTypes() {
    engine::RegisterEngineTypes();
    RegisterPlayTypes();
    RegisterCombatTypes();
    engine::TypeRegistry::Register<StageStandIn>();
    engine::TypeRegistry::Register<PlayerStandIn>();
    engine::TypeRegistry::Register<SwingEventsStandIn>();
}

// The in-game stick alone, where the shipped one stands on a 1080 × 1920 screen.
engine::Joystick* BuildStick(testing_support::TestWorld& test) {
    engine::GameObject* canvas = test.Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* stick = test.Create("Joystick", canvas);
    stick->AddComponent<engine::RectTransform>()->SetAnchoredRect({0, 0}, {330, 330}, {500, 500});
    stick->AddComponent<engine::Image>();
    auto* joystick = stick->AddComponent<engine::Joystick>();
    joystick->deadZone = 0.05f;
    return joystick;
}

}  // namespace

CombatWorld::CombatWorld(bool play) {
    RegisterTypes();
    const char* content = std::getenv("PARASOL_CONTENT");
    engine::Resources::SetRoot(content ? content : "content");
    engine::Resources::Clear();
    _test = std::make_unique<testing_support::TestWorld>();

    _test->Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::Joystick* stick = BuildStick(*_test);
    engine::GameObject* machine = _test->Create("Game");
    machine->SetActive(false);
    _stage = machine->AddComponent<StageStandIn>();
    _stage->stick = stick;
    _stage->mapObject = _test->Create("Map", machine);
    machine->SetActive(true);
    _stage->setState(States::Home);

    auto body = PlayerStandIn::Template();
    EXPECT_TRUE(body);
    if (body) {
        engine::GameObject* spawned = engine::Instantiate(*body, kArena, engine::math::Identity(), &map().transform());
        _player = spawned ? spawned->GetComponent<PlayerStandIn>() : nullptr;
    }
    EXPECT_TRUE(_player);
    EXPECT_EQ(_log.CountLevel(engine::LogLevel::Error), 0) << "the stand-in player's template";
    Step();
    if (!play) return;
    _stage->setState(States::Playing);
    Step();
}

CombatWorld::~CombatWorld() {
    _test->world().Quit();
    _test.reset();
    engine::Resources::Clear();
}

engine::Joystick& CombatWorld::joystick() const { return *_stage->stick; }

engine::GameObject* CombatWorld::Spawn(const std::string& path, const Vector3& position, float yaw) {
    auto prefab = engine::Resources::Load<engine::Template>(path);
    EXPECT_TRUE(prefab) << path;
    if (!prefab) return nullptr;
    return engine::Instantiate(*prefab, position, engine::math::Euler(0, yaw, 0), &map().transform());
}
