#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/parasol/HeadlessRunner.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/EnemyShooter.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/level/FallingRocks.h"
#include "game/level/LevelEnd.h"
#include "game/level/Lever.h"
#include "game/level/Target.h"
#include "game/assembly/ModuleTypes.h"

// At the start of every level, at the phone's sizes and two landscape windows, the things a player
// must see at once (shooters, falling-rock spots, levers, targets and the goal's marker) lie clear
// of the interface drawn over the world: Back, the level, the stick, the offered mode buttons, the
// banner, the level's hint and the goal pointer's chip. What the camera does not show yet is not judged here (the goal
// pointer shows the way to it).

namespace {

struct Size {
    int width, height;
};
const Size kSizes[] = {{540, 960}, {1080, 1920}, {1280, 720}, {2560, 1440}};

struct Seen {
    std::string what;
    engine::Vector3 at;
};

// The points a player must see, in world space.
std::vector<Seen> ThingsToSee(Map& map) {
    std::vector<Seen> things;
    for (EnemyShooter* shooter : map.GetComponentsInChildren<EnemyShooter>())
        things.push_back({shooter->gameObject().name(), shooter->transform().position() + engine::Vector3(0, 1.2f, 0)});
    for (FallingRocks* rocks : map.GetComponentsInChildren<FallingRocks>())
        things.push_back({rocks->gameObject().name(), rocks->transform().position()});
    for (Lever* lever : map.GetComponentsInChildren<Lever>())
        things.push_back({lever->gameObject().name(), lever->transform().position() + engine::Vector3(0, 0.8f, 0)});
    for (Target* target : map.GetComponentsInChildren<Target>())
        things.push_back({target->gameObject().name(), target->transform().position() + engine::Vector3(0, 1.8f, 0)});
    for (LevelEnd* goal : map.GetComponentsInChildren<LevelEnd>()) {
        const engine::Transform* marker = goal->transform().Find("Marker");
        things.push_back({"the goal's marker", marker ? marker->position() : goal->transform().position()});
    }
    return things;
}

struct Control {
    std::string what;
    engine::Rect rect;
};

std::vector<Control> Interface(engine::World& world, const std::string& mapName) {
    std::vector<Control> controls;
    const std::string paths[] = {"Canvas/GameMenu/bBack", "Canvas/LevelIndicator", "Canvas/GameMenu/Joystick",
                                 "Canvas/GameMenu/bSword", "Canvas/GameMenu/bShield", "Canvas/GameMenu/bGlider",
                                 "VNManager/Canvas/Banner", "Game/" + mapName + "/Tutorial/Hint", "Canvas/GoalPointer/Chip"};
    for (const std::string& path : paths) {
        engine::GameObject* object = world.Find(path);
        if (!object || !object->activeInHierarchy()) continue;
        if (auto* rect = object->GetComponent<engine::RectTransform>()) controls.push_back({path, rect->screenRect()});
    }
    return controls;
}

// Lays every screen-space canvas out for a screen of `size`, as a window of that size would.
void Resize(engine::World& world, const Size& size) {
    engine::Screen::SetResolution(size.width, size.height);
    for (engine::CanvasScaler* scaler : world.FindObjectsOfType<engine::CanvasScaler>())
        if (auto* canvas = scaler->GetComponent<engine::Canvas>())
            canvas->scaleFactor = scaler->FactorFor(static_cast<float>(size.width), static_cast<float>(size.height));
}

class LevelStartLayoutTest : public testing::TestWithParam<int> {};

TEST_P(LevelStartLayoutTest, NoThreatSwitchOrGoalMarkerLiesUnderTheInterface) {
    const int level = GetParam();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("parasol-start-" + std::to_string(getpid()) + "-" + std::to_string(level));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        std::ofstream script(dir / "script.json");
        script << R"([{"waitState": "Home", "timeout": 2}, {"press": "bPlay"}, {"waitState": "Playing", "timeout": 5},)"
               << R"( {"wait": 0.3}, {"quit": true}])";
    }
    RegisterModuleTypes();
    engine::Resources::SetRoot(std::getenv("PARASOL_CONTENT") ? std::getenv("PARASOL_CONTENT") : "content");
    LaunchOptions options;
    options.headless = true;
    options.scriptFile = (dir / "script.json").string();
    options.dataDir = (dir / "data").string();
    options.seed = 1;
    options.level = level;

    std::vector<std::string> covered;
    int playingFrames = 0;
    bool done = false;
    HeadlessRunner runner(options);
    runner.onFrame = [&](int) {
        Game* game = VNBehaviour::GAME->get();
        engine::Camera* camera = engine::Camera::main();
        if (done || !game || game->state() != States::Playing || !game->map() || !camera) return;
        if (++playingFrames < 15) return;  // a quarter of a second in: the level as a player first reads it
        done = true;
        engine::World& world = runner.world();
        const std::vector<Seen> things = ThingsToSee(*game->map());
        for (const Size& size : kSizes) {
            Resize(world, size);
            const std::vector<Control> controls = Interface(world, game->map()->gameObject().name());
            for (const Seen& thing : things) {
                const engine::Vector3 at = camera->WorldToScreenPoint(thing.at);
                if (at.z <= 0 || at.x < 0 || at.y < 0 || at.x > size.width || at.y > size.height) continue;
                for (const Control& control : controls)
                    if (control.rect.Contains({at.x, at.y}))
                        covered.push_back(thing.what + " under " + control.what + " at " + std::to_string(size.width) + "x" +
                                          std::to_string(size.height));
            }
        }
        Resize(world, kSizes[1]);
    };
    ASSERT_EQ(runner.Run(), 0);
    EXPECT_TRUE(done) << "level " << level << " never started";
    for (const std::string& problem : covered) ADD_FAILURE() << "level " << level << ": " << problem;
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelStartLayoutTest, testing::Range(1, 21),
                         [](const testing::TestParamInfo<int>& level) { return "Level" + std::to_string(level.param); });

}  // namespace
