#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/parasol/HeadlessRunner.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/keyboard_touch/KeyboardTouch.h"
#include "game/assembly/ModuleTypes.h"

namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

engine::Vector2 CentreOf(engine::World& world, const char* path) {
    engine::GameObject* object = world.Find(path);
    auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->screenRect().center() : engine::Vector2(-1, -1);
}

// What the window hands the engine, between two frames as its event poll does: the mouse as the
// primary pointer (Window's callbacks) and the keys through KeyboardTouch (the stick's own finger,
// Space as a tap, 1 / 2 / 3 as keys). A run played so, with a mode taken and the stick moved while
// the mouse holds a tap, is recorded; its recording replays to the same trace.
TEST(WindowInputRecordingTest, AWindowRunWithStepsInsideAHeldTapReplaysToTheSameTrace) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("parasol-window-input-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RegisterModuleTypes();
    engine::Resources::SetRoot(std::getenv("PARASOL_CONTENT") ? std::getenv("PARASOL_CONTENT") : "content");

    LaunchOptions played;
    played.headless = true;
    played.frames = 330;
    played.seed = 3;
    played.level = 4;
    played.dataDir = (dir / "played").string();
    played.traceFile = (dir / "played.jsonl").string();
    played.recordFile = (dir / "recording.json").string();
    {
        HeadlessRunner runner(played);
        engine::KeyboardTouch keys;
        bool mouseDown = false;
        engine::Vector2 held;
        runner.onFrame = [&](int frame) {
            engine::World& world = runner.world();
            auto click = [&](bool down, const engine::Vector2& at) {
                mouseDown = down;
                if (down) engine::Input::InjectPointerDown(at);
                else engine::Input::InjectPointerUp(at);
            };
            switch (frame) {
                case 10: click(true, CentreOf(world, "Canvas/HomeMenu/bPlay")); break;
                case 11: click(false, CentreOf(world, "Canvas/HomeMenu/bPlay")); break;
                case 40: held = CentreOf(world, "Canvas") + engine::Vector2(0, 200); click(true, held); break;
                case 50: keys.OnKey(engine::KeyCode::W, true); break;
                case 60: keys.OnKey(engine::KeyCode::Alpha2, true); break;  // the shield, the tap still held
                case 61: keys.OnKey(engine::KeyCode::Alpha2, false); break;
                case 70: keys.OnKey(engine::KeyCode::D, true); break;
                case 75: keys.OnKey(engine::KeyCode::D, false); break;
                case 90: click(false, held); break;
                case 100: keys.OnKey(engine::KeyCode::Alpha1, true); break;
                case 101: keys.OnKey(engine::KeyCode::Alpha1, false); break;
                case 160: keys.OnKey(engine::KeyCode::Space, true); break;
                case 161: keys.OnKey(engine::KeyCode::Space, false); break;
                case 250: keys.OnKey(engine::KeyCode::W, false); break;
                default: break;
            }
            keys.Update(mouseDown);  // once a frame, after the events, as the window's poll does
        };
        ASSERT_EQ(runner.Run(), 0);
    }
    const std::string recording = Read(dir / "recording.json");
    EXPECT_NE(recording.find("{\"tapDown\": "), std::string::npos) << recording;
    EXPECT_NE(recording.find("{\"press\": \"bShield\"}"), std::string::npos) << recording;
    const std::string trace = Read(dir / "played.jsonl");
    EXPECT_NE(trace.find("\"mode\": \"Shield\""), std::string::npos) << trace;

    LaunchOptions replayed;
    replayed.headless = true;
    replayed.seed = 3;
    replayed.level = 4;
    replayed.dataDir = (dir / "replayed").string();
    replayed.traceFile = (dir / "replayed.jsonl").string();
    replayed.scriptFile = (dir / "recording.json").string();
    {
        HeadlessRunner runner(replayed);
        ASSERT_EQ(runner.Run(), 0);
    }
    EXPECT_EQ(Read(dir / "replayed.jsonl"), trace) << recording;
    std::filesystem::remove_all(dir);
}

}  // namespace
