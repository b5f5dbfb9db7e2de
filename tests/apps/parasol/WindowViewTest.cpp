#include "apps/parasol/WindowView.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "apps/parasol/HeadlessRunner.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/combat/DeadRagdoll.h"
#include "game/flow/Game.h"
#include "game/assembly/ModuleTypes.h"
#include "tests/support/TestWorld.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    // A file that can't be loaded leaves rgba empty. Asking stb for 4 channels gives RGBA whatever
    // the file holds, so the pixel arithmetic below can rely on four bytes each.
    explicit Picture(const std::filesystem::path& file) {
        int channels = 0;
        unsigned char* data = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
        if (!data) return;
        rgba.assign(data, data + static_cast<size_t>(width * height * 4));
        stbi_image_free(data);
    }
    /// Pixel at x, y from the bottom left, as the Screen counts.
    const unsigned char* At(int x, int y) const {
        // PNG rows run from the top, so y is turned over: in a 540 × 960 picture At(0, 0) reads
        // row 959, at byte 959 × 540 × 4 = 2071440. Nothing is checked here, so x and y must lie
        // inside the picture.
        return &rgba[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    // The box is half open: x1 and y1 are not counted, so its area is (x1 - x0) × (y1 - y0).
    int Count(int x0, int y0, int x1, int y1, bool (*match)(const unsigned char*)) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += match(At(x, y)) ? 1 : 0;
        return count;
    }
    int Distinct() const {
        std::set<uint32_t> colours;
        // Samples one pixel in seven and leaves alpha out, which is enough to tell a drawn scene
        // from a flat fill.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 7) colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
        return static_cast<int>(colours.size());
    }
};

bool IsButtonYellow(const unsigned char* p) { return p[0] > 220 && p[1] > 170 && p[2] < 110; }
bool IsLabelInk(const unsigned char* p) { return p[0] < 120 && p[1] < 120 && p[2] < 150; }
// Compares channels with each other, so a shaded orange still matches: (180, 100, 40) passes
// because 180 is above 100 + 60 and 100 is above 40.
bool IsPlayerOrange(const unsigned char* p) { return p[0] > 150 && p[0] > p[1] + 60 && p[1] > p[2]; }

// The whole game in a window: it boots, a script plays a level and comes back home, screenshots
// are taken on the way, and the run ends cleanly with no error (GL errors included) logged.
TEST(WindowViewTest, TheGamePlaysInAWindowAndItsScreenshotsShowWhatAPlayerMustSee) {
    // The process id keeps test processes that run at once out of each other's folder, and
    // anything left there is cleared first.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("parasol-window-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string home = (dir / "home.png").string(), play = (dir / "play.png").string();
    {
        // The inner block closes the stream, so the whole script is on disk before the run needs
        // it.
        std::ofstream script(dir / "script.json");
        script << R"([{"waitState": "Home", "timeout": 2}, {"screenshot": ")" << home
               << R"("}, {"press": "bPlay"}, {"waitState": "Playing", "timeout": 5}, {"joystick": [0.3, 1], "for": 0.5},)"
               << R"( {"screenshot": ")" << play << R"("}, {"press": "bBack"}, {"waitState": "Home", "timeout": 5}])";
    }
    LaunchOptions options;
    options.scriptFile = (dir / "script.json").string();
    options.dataDir = (dir / "data").string();
    options.seed = 7;
    RegisterModuleTypes();
    engine::Resources::SetRoot(std::getenv("PARASOL_CONTENT") ? std::getenv("PARASOL_CONTENT") : "content");

    std::string reason;
    std::unique_ptr<WindowView> view = WindowView::Open(options, reason);
    // A machine without a display skips the test instead of failing it.
    if (!view) GTEST_SKIP() << "no window: " << reason;
    testing_support::LogCapture log;
    HeadlessRunner runner(options, view.get());
    // The runner is built with the view and the view is then given the runner, so both must exist
    // before Run.
    view->Attach(runner);
    ASSERT_EQ(runner.Run(), 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries().back().message);

    Picture homeShot(home), playShot(play);
    // The boxes below are written for exactly this size, half of the 1080 × 1920 layout.
    ASSERT_EQ(homeShot.width, 540);
    ASSERT_EQ(homeShot.height, 960);
    EXPECT_GT(homeShot.Distinct(), 20) << "not a blank or uniform picture";
    // The Play button: anchored at (0.5, 0.2) of the menu above the 150-unit banner, 600 × 180 of
    // the 1080 × 1920 layout, so 300 × 90 here, centred 252 pixels up.
    EXPECT_GT(homeShot.Count(130, 217, 410, 287, IsButtonYellow), 300 * 90 / 2) << "the Play button where the layout puts it";
    EXPECT_GT(homeShot.Count(200, 227, 340, 277, IsLabelInk), 80) << "its label is written";
    // Starts just above the button's top edge at 297.
    EXPECT_EQ(homeShot.Count(0, 300, 540, 700, IsButtonYellow), 0) << "and nowhere else";
    EXPECT_GT(playShot.Count(0, 0, 540, 960, IsPlayerOrange), 400) << "the player is in view";
    EXPECT_GT(playShot.Count(0, 860, 100, 960, IsButtonYellow), 1000) << "the Back button in its corner";
    std::filesystem::remove_all(dir);
}

// Blue must be more than 10 below red, which keeps pure white and grey out.
bool IsSignCream(const unsigned char* p) { return p[0] > 215 && p[1] > 205 && p[2] > 175 && p[2] + 10 < p[0]; }
bool IsWhite(const unsigned char* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; }
bool IsFaceRed(const unsigned char* p) { return p[0] > 200 && p[1] < 90 && p[2] < 110; }
// Weighted brightness, as the eye sees it: (100, 60, 50) gives 30 + 35.4 + 5.5 = 70.9 and is dark,
// while full red gives 76.5 and is not.
bool IsDark(const unsigned char* p) { return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2] < 75; }

// Edges that merely touch don't overlap, so one control may end exactly where the next begins.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// What the run's frames laid out, in the window's pixels (origin bottom left).
struct Layout {
    // Each is overwritten on every frame of its state, so after the run it holds the last frame's
    // place. One that was never found stays empty.
    engine::Rect play, settings, banner, sign, level, back, stick, sword, shield, glider, title, next;
    // Once set it stays set: a single bad frame in the run is enough.
    bool playerUnderAControl = false;
};

engine::Rect RectAt(engine::World& world, const char* path) {
    engine::GameObject* object = world.Find(path);
    engine::RectTransform* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    // A missing object or component gives an empty rectangle instead of a crash, and the test's
    // width checks then name what is absent.
    return rect ? rect->screenRect() : engine::Rect{};
}

// The sign's panel as the camera sees it: the box around its four projected corners.
engine::Rect SignOnScreen(engine::World& world) {
    engine::GameObject* panel = world.Find("Game/Map0/Sign/Panel");
    engine::Camera* camera = engine::Camera::main();
    if (!panel || !camera) return {};
    const engine::Rect local = panel->GetComponent<engine::RectTransform>()->rect();
    // The bounds start inside out, so the first corner sets all four of them.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float x : {local.x, local.x + local.width})
        for (float y : {local.y, local.y + local.height}) {
            // The panel stands in the world, so its corners go from panel space to world space and
            // then through the camera. Perspective can skew them, hence the box around all four.
            engine::Vector3 at = camera->WorldToScreenPoint(panel->transform().TransformPoint({x, y, 0}));
            x0 = std::min(x0, at.x), y0 = std::min(y0, at.y), x1 = std::max(x1, at.x), y1 = std::max(y1, at.y);
        }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Called on each frame while the runner steps. It only reads the world, and picks what to read by
// the game's state, because the menus belong to different states.
void Capture(engine::World& world, Layout& layout) {
    Game* game = VNBehaviour::GAME->get();
    if (!game) return;
    if (game->state() == States::Home) {
        layout.play = RectAt(world, "Canvas/HomeMenu/bPlay");
        layout.settings = RectAt(world, "Canvas/HomeMenu/bSetting");
        layout.banner = RectAt(world, "VNManager/Canvas/Banner");
        // Taken at Home, so it can be compared with the home screenshot and the Settings button.
        layout.sign = SignOnScreen(world);
    }
    if (game->state() == States::Playing) {
        layout.level = RectAt(world, "Canvas/LevelIndicator");
        layout.back = RectAt(world, "Canvas/GameMenu/bBack");
        layout.stick = RectAt(world, "Canvas/GameMenu/Joystick");
        layout.sword = RectAt(world, "Canvas/GameMenu/bSword");
        layout.shield = RectAt(world, "Canvas/GameMenu/bShield");
        layout.glider = RectAt(world, "Canvas/GameMenu/bGlider");
        // The player's middle must never lie under the stick or a button.
        engine::GameObject* player = world.Find("Game/Map0/Player");
        engine::Camera* camera = engine::Camera::main();
        if (player && camera) {
            // Measured 0.9 above the object's position, and tested against the rectangles read
            // just before, in the same frame.
            engine::Vector3 at = camera->WorldToScreenPoint(player->transform().position() + engine::Vector3(0, 0.9f, 0));
            for (const engine::Rect& control : {layout.stick, layout.sword, layout.shield, layout.glider, layout.back})
                layout.playerUnderAControl = layout.playerUnderAControl || control.Contains({at.x, at.y});
        }
    }
    if (game->state() == States::Win) {
        layout.title = RectAt(world, "Canvas/WinMenu/Title");
        layout.next = RectAt(world, "Canvas/WinMenu/bNext");
    }
}

int CountIn(const Picture& picture, const engine::Rect& rect, bool (*match)(const unsigned char*)) {
    // Low edges round up and high edges round down, so pixels partly covered by the rectangle stay
    // out: x = 10.4 with width 20.3 counts columns 11 to 29. Clamping to the picture keeps At
    // within its pixels.
    const int x0 = std::max(0, static_cast<int>(std::ceil(rect.x))), y0 = std::max(0, static_cast<int>(std::ceil(rect.y)));
    const int x1 = std::min(picture.width, static_cast<int>(rect.x + rect.width));
    const int y1 = std::min(picture.height, static_cast<int>(rect.y + rect.height));
    return x1 > x0 && y1 > y0 ? picture.Count(x0, y0, x1, y1, match) : 0;
}
// Not clamped as CountIn is: a control partly outside the window keeps its full area and so falls
// short of its share.
float Area(const engine::Rect& rect) { return rect.width * rect.height; }

// A label on its backing reads on any background: light strokes on a dark field.
void ExpectContrast(const Picture& picture, const engine::Rect& rect, const std::string& what) {
    // Letters are thin strokes, so one pixel in a hundred is enough for them, while the backing
    // has to fill at least two fifths.
    EXPECT_GT(CountIn(picture, rect, IsWhite), Area(rect) * 0.01f) << what << ": its letters are light";
    EXPECT_GT(CountIn(picture, rect, IsDark), Area(rect) * 0.4f) << what << ": on a dark backing";
}

// How many of eight points around a button's face are white: its selection ring.
int RingPoints(const Picture& picture, const engine::Rect& button) {
    int white = 0;
    const engine::Vector2 centre = button.center();
    // Scales with the button: one 190 wide is sampled 107 from its centre.
    const float radius = button.width * 0.5f * (107.0f / 95.0f);  // between the face (95) and the ring (120)
    for (int i = 0; i < 8; ++i) {
        // Steps of an eighth of a turn, starting at the right.
        const float angle = static_cast<float>(i) * 0.785398f;
        const int x = static_cast<int>(centre.x + radius * std::cos(angle)), y = static_cast<int>(centre.y + radius * std::sin(angle));
        // A point outside the picture counts as not white.
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height) white += IsWhite(picture.At(x, y)) ? 1 : 0;
    }
    return white;
}

struct WindowSize {
    int width, height;
};

// A fresh folder for one run at one size, with the shipped content's types registered.
std::filesystem::path FreshRunFolder(const std::string& name, int width) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("parasol-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(width));
    RegisterModuleTypes();
    engine::Resources::SetRoot(std::getenv("PARASOL_CONTENT") ? std::getenv("PARASOL_CONTENT") : "content");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A scripted window run of that folder's script.json at a size. The layout is read from the world
// each frame and the pictures are drawn when taken: llvmpipe drawing every frame of a run at these
// sizes would cost many times its steps.
LaunchOptions SizedRun(const std::filesystem::path& dir, const WindowSize& size) {
    LaunchOptions options;
    options.scriptFile = (dir / "script.json").string();
    options.dataDir = (dir / "data").string();
    options.windowWidth = size.width;
    options.windowHeight = size.height;
    options.drawEvery = 99;
    return options;
}

class WindowLayoutTest : public testing::TestWithParam<WindowSize> {};

// Level 1 at the phone's two sizes and two landscape windows: nothing a player needs is covered,
// by the banner, by another control or by the world's sign, and the screens say what they must.
TEST_P(WindowLayoutTest, NothingAPlayerNeedsIsCoveredAndTheLabelsRead) {
    const auto [width, height] = GetParam();
    const std::filesystem::path dir = FreshRunFolder("layout", width);
    const std::string home = (dir / "home.png").string(), play = (dir / "play.png").string(), win = (dir / "win.png").string();
    {
        std::ofstream script(dir / "script.json");
        script << R"([{"waitState": "Home", "timeout": 2}, {"wait": 0.5}, {"screenshot": ")" << home << R"("},)"
               << R"( {"press": "bPlay"}, {"waitState": "Playing", "timeout": 5}, {"joystick": [0, 1], "for": 0.6},)"
               << R"( {"wait": 0.2}, {"screenshot": ")" << play << R"("},)"
               << R"( {"joystick": [0, 1], "for": 5}, {"waitState": "Win", "timeout": 5}, {"wait": 0.3},)"
               << R"( {"screenshot": ")" << win << R"("}])";
    }
    LaunchOptions options = SizedRun(dir, GetParam());
    options.seed = 1;
    options.level = 1;
    std::string reason;
    std::unique_ptr<WindowView> view = WindowView::Open(options, reason);
    if (!view) GTEST_SKIP() << "no window: " << reason;
    Layout layout;
    {
        HeadlessRunner runner(options, view.get());
        view->Attach(runner);
        runner.onFrame = [&](int) { Capture(runner.world(), layout); };
        ASSERT_EQ(runner.Run(), 0);
    }
    view.reset();

    Picture homeShot(home), playShot(play), winShot(win);
    ASSERT_EQ(homeShot.width, width);
    ASSERT_GT(layout.banner.height, 0) << "the banner shows";
    for (const auto& [what, rect] : {std::pair{"Play", layout.play}, std::pair{"Settings", layout.settings},
                                     std::pair{"Back", layout.back}, std::pair{"the stick", layout.stick},
                                     std::pair{"Sword", layout.sword}, std::pair{"Next", layout.next},
                                     std::pair{"the win title", layout.title}}) {
        ASSERT_GT(rect.width, 0) << what << " was laid out";
        EXPECT_FALSE(Overlap(rect, layout.banner)) << what << " lies under the banner";
    }
    EXPECT_GT(CountIn(homeShot, layout.play, IsButtonYellow), Area(layout.play) * 0.75f) << "the Play button is drawn whole";
    EXPECT_GT(CountIn(winShot, layout.next, IsButtonYellow), Area(layout.next) * 0.75f) << "so is Next";
    EXPECT_FALSE(Overlap(layout.settings, layout.sign)) << "Settings covers the map's sign";
    EXPECT_GT(CountIn(homeShot, layout.sign, IsSignCream), Area(layout.sign) * 0.4f) << "the sign is in view";
    EXPECT_FALSE(layout.playerUnderAControl) << "the player walked under the stick or a button";
    // The level sits in the left third, clear of the top centre where the route's far end is.
    EXPECT_LT(layout.level.x + layout.level.width, width / 3.0f);
    ExpectContrast(playShot, layout.level, "the level");
    ExpectContrast(winShot, layout.title, "the win title");
    EXPECT_FALSE(Overlap(layout.title, layout.next));
    // The title is large and stands right above Next, not in a corner beside the level.
    const float below = layout.title.y - (layout.next.y + layout.next.height);
    EXPECT_GE(below, 0) << "the win title stands above Next";
    EXPECT_LT(below, height * 0.06f) << "the win title stands right above Next";
    EXPECT_GT(layout.title.height, height * 0.08f) << "the win title is large";
    EXPECT_FALSE(Overlap(layout.title, layout.level)) << "the win title covers the level";
    // Level 1 offers the sword alone: the modes it does not teach have no button yet.
    EXPECT_EQ(layout.shield.width, 0) << "Shield is offered before its level";
    EXPECT_EQ(layout.glider.width, 0) << "Glider is offered before its level";
    EXPECT_GE(RingPoints(playShot, layout.sword), 6) << "the chosen mode is ringed";
    // And its face keeps its full colour beside its icon: not faded as a disabled button would be.
    const engine::Rect swordFace{layout.sword.x + layout.sword.width * 0.12f, layout.sword.y + layout.sword.height * 0.42f,
                                 layout.sword.width * 0.12f, layout.sword.height * 0.16f};
    EXPECT_GT(CountIn(playShot, swordFace, IsFaceRed), Area(swordFace) * 0.9f) << "the chosen mode looks chosen, not disabled";
    std::filesystem::remove_all(dir);
}

// What a dialog showed of itself that a player could not use: a part outside its panel or off
// the screen, or two controls on top of each other. Empty when it shows all of itself.
std::vector<std::string> DialogProblems(engine::World& world, const std::string& path) {
    std::vector<std::string> problems;
    engine::GameObject* dialog = world.Find(path);
    if (!dialog || !dialog->activeInHierarchy()) return {path + " is not shown"};
    const engine::Rect panel = RectAt(world, path.c_str());
    const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    auto inside = [](const engine::Rect& outer, const engine::Rect& inner) {
        constexpr float slack = 1;  // a pixel of rounding
        return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.width <= outer.x + outer.width + slack &&
               inner.y + inner.height <= outer.y + outer.height + slack;
    };
    if (!inside(screen, panel)) problems.push_back(path + " reaches off the screen");
    std::vector<std::pair<std::string, engine::Rect>> controls;
    std::vector<engine::GameObject*> open{dialog};
    while (!open.empty()) {
        engine::GameObject* object = open.back();
        open.pop_back();
        for (size_t i = 0; i < object->transform().childCount(); ++i) {
            engine::GameObject& child = object->transform().GetChild(i)->gameObject();
            if (!child.activeSelf()) continue;
            open.push_back(&child);
            auto* rect = child.GetComponent<engine::RectTransform>();
            auto* graphic = child.GetComponent<engine::Graphic>();
            if (!rect || !graphic) continue;
            const engine::Rect at = rect->screenRect();
            if (!inside(panel, at)) problems.push_back(child.name() + " lies outside " + path);
            if (child.GetComponent<engine::Selectable>()) controls.emplace_back(child.name(), at);
        }
    }
    for (size_t a = 0; a < controls.size(); ++a)
        for (size_t b = a + 1; b < controls.size(); ++b)
            if (Overlap(controls[a].second, controls[b].second))
                problems.push_back(controls[a].first + " covers " + controls[b].first + " in " + path);
    return problems;
}

class LossScreenTest : public testing::TestWithParam<WindowSize> {};

// A loss shows where the player fell, however far the blow flung the ragdoll: the body stays on
// the screen, clear of the large title that stands right above Retry.
TEST_P(LossScreenTest, TheFallenPlayerStaysInViewClearOfTheTitleAboveRetry) {
    const auto [width, height] = GetParam();
    const std::filesystem::path dir = FreshRunFolder("loss", width);
    // Level 2: walked into the guard's range, shot and flung backwards.
    std::ofstream(dir / "script.json")
        << R"([{"waitState": "Home", "timeout": 2}, {"press": "bPlay"}, {"waitState": "Playing", "timeout": 5},)"
        << R"( {"joystick": [0, 1], "for": 1.0}, {"waitState": "Lose", "timeout": 8}, {"wait": 0.8}])";
    LaunchOptions options = SizedRun(dir, GetParam());
    options.seed = 1;
    options.level = 2;
    std::string reason;
    std::unique_ptr<WindowView> view = WindowView::Open(options, reason);
    if (!view) GTEST_SKIP() << "no window: " << reason;
    engine::Rect title, retry;
    engine::Vector3 body{-1, -1, -1};
    {
        HeadlessRunner runner(options, view.get());
        view->Attach(runner);
        runner.onFrame = [&](int) {
            Game* game = VNBehaviour::GAME->get();
            if (!game || game->state() != States::Lose) return;
            title = RectAt(runner.world(), "Canvas/LoseMenu/Title");
            retry = RectAt(runner.world(), "Canvas/LoseMenu/bRetry");
            engine::GameObject* ragdoll = runner.world().Find("Game/Map1/PlayerRagdoll");
            DeadRagdoll* dead = ragdoll ? ragdoll->GetComponent<DeadRagdoll>() : nullptr;
            engine::Camera* camera = engine::Camera::main();
            if (dead && dead->bonesRoot && camera) body = camera->WorldToScreenPoint(dead->bonesRoot->transform().position());
        };
        ASSERT_EQ(runner.Run(), 0);
    }
    view.reset();
    ASSERT_GT(title.width, 0) << "the loss screen showed";
    ASSERT_GE(body.z, 0) << "the ragdoll was found";
    const engine::Vector2 at(body.x, body.y);
    EXPECT_TRUE(engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)).Contains(at))
        << "the fallen player is off the screen at " << at.x << ", " << at.y;
    EXPECT_FALSE(title.Contains(at)) << "the title covers the fallen player at " << at.x << ", " << at.y << "; the title spans " << title.y << " to " << title.y + title.height;
    EXPECT_FALSE(retry.Contains(at)) << "Retry covers the fallen player";
    const float below = title.y - (retry.y + retry.height);
    EXPECT_GE(below, 0) << "the title stands above Retry";
    EXPECT_LT(below, height * 0.06f) << "the title stands right above Retry";
    EXPECT_GT(title.height, height * 0.08f) << "the title is large";
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(AtEverySize, LossScreenTest,
                         testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}, WindowSize{1280, 720}, WindowSize{2560, 1440}),
                         [](const testing::TestParamInfo<WindowSize>& size) {
                             return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

class DialogLayoutTest : public testing::TestWithParam<WindowSize> {};

// The settings panel and each step of the consent screen show all of themselves at every size:
// nothing outside the panel or off the screen, no control over another.
TEST_P(DialogLayoutTest, EveryDialogShowsAllOfItself) {
    const auto [width, height] = GetParam();
    const std::filesystem::path dir = FreshRunFolder("dialogs", width);
    std::ofstream(dir / "script.json") << R"([{"waitState": "Home", "timeout": 2}, {"press": "bSetting"}, {"wait": 4}])";
    LaunchOptions options = SizedRun(dir, GetParam());
    options.simulation = {"ads.consentDialogState=1"};  // the consent rules apply: the screen shows
    std::string reason;
    std::unique_ptr<WindowView> view = WindowView::Open(options, reason);
    if (!view) GTEST_SKIP() << "no window: " << reason;
    const std::vector<std::pair<std::string, std::string>> dialogs = {
        {"Settings", "VNManager/Canvas/Settings/Panel"},
        {"bDataPrivacy", "VNManager/Canvas/Consent/Step1"},
        {"bS1No", "VNManager/Canvas/Consent/Step2"},
        {"bS2Next", "VNManager/Canvas/Consent/Step3"},
    };
    std::vector<std::string> problems, shots;
    std::vector<engine::Rect> panels;
    {
        HeadlessRunner runner(options, view.get());
        view->Attach(runner);
        // Each dialog once it has settled (its show animation ends within half a second), then
        // the button that leads to the next one.
        size_t next = 0;
        int settled = -1;
        runner.onFrame = [&](int frame) {
            if (next >= dialogs.size()) return;
            engine::GameObject* dialog = runner.world().Find(dialogs[next].second);
            if (!dialog || !dialog->activeInHierarchy()) return;
            if (settled < 0) settled = frame + 40;
            if (frame < settled) return;
            for (const std::string& problem : DialogProblems(runner.world(), dialogs[next].second)) problems.push_back(problem);
            panels.push_back(RectAt(runner.world(), dialogs[next].second.c_str()));
            shots.push_back((dir / (std::to_string(next) + ".png")).string());
            EXPECT_EQ(view->Screenshot(runner.world(), shots.back()), "");
            settled = -1;
            if (++next < dialogs.size())
                for (engine::Button* control : runner.world().FindObjectsOfType<engine::Button>())
                    if (control->gameObject().name() == dialogs[next].first && control->isActiveAndEnabled()) {
                        control->Press();
                        break;
                    }
        };
        ASSERT_EQ(runner.Run(), 0);
        EXPECT_EQ(next, dialogs.size()) << "reached " << (next < dialogs.size() ? dialogs[next].second : "all");
    }
    view.reset();
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    // Every panel keeps its rounded corners, in landscape too: its corner pixel is not the
    // panel's colour, the middle of its top edge is.
    for (size_t i = 0; i < shots.size(); ++i) {
        Picture shot(shots[i]);
        ASSERT_EQ(shot.width, width);
        const engine::Rect& panel = panels[i];
        const unsigned char* corner = shot.At(static_cast<int>(panel.x) + 2, static_cast<int>(panel.y + panel.height) - 3);
        const unsigned char* edge = shot.At(static_cast<int>(panel.center().x), static_cast<int>(panel.y + panel.height) - 3);
        auto same = [](const unsigned char* a, const unsigned char* b) {
            return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 12;
        };
        EXPECT_FALSE(same(corner, edge)) << dialogs[i].second << " has square corners";
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(AtEverySize, DialogLayoutTest,
                         testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}, WindowSize{1280, 720}, WindowSize{2560, 1440}),
                         [](const testing::TestParamInfo<WindowSize>& size) {
                             return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

// One case a size, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(AtEverySize, WindowLayoutTest,
                         testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}, WindowSize{1280, 720}, WindowSize{2560, 1440}),
                         [](const testing::TestParamInfo<WindowSize>& size) {
                             // Gives names such as 540x960; gtest wants letters, digits and
                             // underscores here.
                             return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

}  // namespace
