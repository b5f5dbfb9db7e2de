/*
 * Builds by hand the few objects a level needs and runs them to Playing. The menu and the map
 * chooser are ready before the Game object is switched on, since Home uses them on its first
 * frame. The two opening frames build the arena and spawn its player, after which the accessors
 * can follow the slots to the game, its map and its stick. Spawned objects go under the map.
 */
#include "tests/game/PlayWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioListener.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReader.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "game/assembly/ModuleTypes.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/MenuGame.h"
#include "game/flow/PlayerSpawner.h"
#include "game/flow/ResourcesManager.h"
#include "game/player/FastClickDetector.h"
#include "game/player/Player.h"
#include "tests/game/PressButton.h"
#include "tests/game/combat/GameScreen.h"

using engine::Vector3;

namespace {

// The in-game screen, its stick and mode buttons, with the menu that holds them.
MenuGame* BuildGameMenu(testing_support::TestWorld& test) {
    MenuGame* menu = nullptr;
    // The menu is added through the callback, while Build is still running; the pointer has to be
    // set by the time Build returns, since it is dereferenced below.
    GameScreen screen = GameScreen::Build(test, [&](engine::GameObject& object) { menu = object.AddComponent<MenuGame>(); });
    // The tag makes the tap detector treat a tap on the stick as one that is not over the
    // interface.
    screen.joystick->gameObject().setTag(FastClickDetector::IGNORE_TAG);
    menu->joystick = screen.joystick;
    return menu;
}

// A map of nothing but the spawner, at the arena (kArena).
std::shared_ptr<engine::Template> ArenaMap() {
    // The spawner's position has to stay equal to kArena, because AddListener places and aims its
    // camera by that constant.
    auto arena = engine::TemplateReader::ReadTemplate("Maps/Arena", "Maps/Arena.json", R"({
      "name": "Arena", "components": [{"type": "Map"}],
      "children": [{"name": "PlayerSpawner", "position": [1000, 0, 0],
                    "components": [{"type": "PlayerSpawner", "playerPrefab": {"asset": "Prefabs/Player"}}]}]
    })");
    EXPECT_TRUE(arena);
    return arena;
}

}  // namespace

// The services are created before anything else in the World and, being declared before _test, are
// destroyed after it.
PlayWorld::PlayWorld(bool play) : _services(platform::Services::ForTests()) {
    RegisterModuleTypes();
    const char* content = std::getenv("PARASOL_CONTENT");
    engine::Resources::SetRoot(content ? content : "content");
    engine::Resources::Clear();
    _test = std::make_unique<testing_support::TestWorld>();

    _test->Create("EventSystem")->AddComponent<engine::EventSystem>();
    MenuGame* menu = BuildGameMenu(*_test);
    _test->Create("DataManager")->AddComponent<DataManager>();  // the level a win raises
    // With a template already remembered, the chooser returns the arena instead of picking a
    // shipped map.
    _test->Create("ResourcesManager")->AddComponent<ResourcesManager>()->mapLast = ArenaMap();
    engine::GameObject* machine = _test->Create("Game");
    // The object is inactive while Game is added, so menuGame is set before the component starts
    // to run.
    machine->SetActive(false);
    machine->AddComponent<Game>()->menuGame = menu;
    machine->SetActive(true);
    _test->Create("FastClickDetector")->AddComponent<FastClickDetector>();  // taps for the player's attack
    Step(2);  // Home builds the arena, whose first frame spawns the player
    if (!play) return;
    game().setState(States::Playing);
    Step();
    EXPECT_EQ(game().state(), States::Playing);
}

PlayWorld::~PlayWorld() {
    // Quitting needs the World and the services alive, so both are told before the World is
    // released.
    _test->world().Quit();
    _services->OnApplicationQuit();
    _test.reset();
    engine::Resources::Clear();
}

Game& PlayWorld::game() const { return *VNBehaviour::GAME->get(); }
DataManager& PlayWorld::data() const { return *VNBehaviour::DATAMANAGER->get(); }
// Needs a map that has been built: Game::map() is null before Home and after a template without a
// Map.
engine::GameObject& PlayWorld::map() const { return game().map()->gameObject(); }
PlayerSpawner& PlayWorld::spawner() const { return *map().GetComponentInChildren<PlayerSpawner>(); }
engine::Joystick& PlayWorld::joystick() const { return *game().menuGame->joystick; }
Player& PlayWorld::player() const { return *VNBehaviour::PLAYER->get(); }

void PlayWorld::AddFramework() {
    auto framework = engine::Resources::Load<engine::Template>("Prefabs/VNManager");
    // A failed ASSERT returns from this function only; the calling test goes on without the
    // framework.
    ASSERT_TRUE(framework);
    engine::Instantiate(*framework);
}

void PlayWorld::AddListener(const Vector3& offset) {
    engine::GameObject* lens = _test->Create("MainCamera");
    lens->AddComponent<engine::Camera>();
    lens->AddComponent<engine::AudioListener>();
    lens->transform().setPosition(kArena + offset);
    lens->transform().LookAt(kArena);
}

bool PlayWorld::Press(const std::string& name) { return testing_support::PressButton(_test->world(), name); }

engine::GameObject* PlayWorld::Spawn(const std::string& path, const Vector3& position, float yaw) {
    auto prefab = engine::Resources::Load<engine::Template>(path);
    // EXPECT records the failure with the path and carries on, so the null check below is what
    // keeps a missing template from being dereferenced.
    EXPECT_TRUE(prefab) << path;
    if (!prefab) return nullptr;
    return engine::Instantiate(*prefab, position, engine::math::Euler(0, yaw, 0), &map().transform());
}

