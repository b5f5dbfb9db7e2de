/*
 * Checks that interface elements described in content files load and then behave like ones built
 * in code. The fixture gives the running test a content folder of its own and points the shared
 * resource loader at it; a test writes files there and loads them by path without the extension.
 * One test takes a JSON template through loading, instantiation, a raycast, a click and a joystick
 * drag in the stepped world, while the other loads damaged pictures and counts the errors logged.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTypes.h"
#include "tests/engine/ui/UiFixture.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class UiContentTest : public testing_support::UiTest {
protected:
    // The process id and the test name keep the folders of test processes running side by side
    // apart. Both subfolders are made up front because Write creates none.
    UiContentTest() {
        RegisterContentTypes();
        RegisterUiTypes();
        root = fs::temp_directory_path() / ("parasol-ui-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "Sprites");
        fs::create_directories(root / "Prefabs");
        Resources::SetRoot(root);
        Resources::Clear();
    }
    // This runs before the base class destroys its world, so objects instantiated from the folder
    // can outlive it, and nothing may load from it after this point.
    ~UiContentTest() override {
        Resources::Clear();
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // following Load reads it.
    void Write(const std::string& path, const std::string& bytes) { std::ofstream(root / path, std::ios::binary) << bytes; }
    fs::path root;
};

// A black 64 × 32 PNG (8-bit grey).
const std::string kPng64x32(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x40\x00\x00\x00\x20\x08\x00\x00"
    "\x00\x00\x87\xf6\x21\x58\x00\x00\x00\x18\x49\x44\x41\x54\x78\xda\x63\x60\x18\x05\xa3\x60\x14\x8c\x82\x51\x30"
    "\x0a\x46\xc1\x28\x40\x05\x00\x08\x20\x00\x01\x4e\xd1\xdb\xf7\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    81);

// With a scale factor of 2 the 1000 × 2000 screen measures 500 × 1000 canvas units. Music, pinned
// by its own top right corner, therefore covers pixels 920 to 1000 across and 1920 to 2000 up,
// clear of Play and Stick. A "ref" is a path below the template's root, as in "Stick/Handle".
const char* kMenu = R"({
  "name": "Menu",
  "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 3, "scaleFactor": 2}],
  "children": [
    {"name": "Play", "tag": "MenuButton",
     "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [50, 50], "sizeDelta": [50, 50]},
       {"type": "Image", "sprite": {"asset": "Sprites/Flag"}, "color": "#FF0000", "imageType": "Filled",
        "fillMethod": "Radial360", "fillAmount": 0.25},
       {"type": "Button", "targetGraphic": {"ref": "Play"}, "colors": {"pressedColor": [0.5, 0.5, 0.5, 1]}}]},
    {"name": "Music",
     "components": [
       {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [40, 40]},
       {"type": "Image", "raycastTarget": true},
       {"type": "Toggle", "isOn": false, "interactable": true}]},
    {"name": "Stick",
     "components": [
       {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 100], "sizeDelta": [100, 100]},
       {"type": "Image"},
       {"type": "Joystick", "deadZone": 0.1, "axisOptions": "Both", "handle": {"ref": "Stick/Handle"}}],
     "children": [{"name": "Handle", "components": [{"type": "RectTransform"}, {"type": "Image", "raycastTarget": false}]}]},
    {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "RichText", "text": "<b>Hi</b>", "raycastTarget": false}]}
  ]
})";

TEST_F(UiContentTest, AnAuthoredMenuLoadsAndWorksThroughTheEventSystem) {
    // The capture starts before the load, so that errors from loading and from instantiating both
    // count.
    testing_support::LogCapture log;
    Write("Sprites/Flag.png", kPng64x32);
    Write("Prefabs/Menu.json", kMenu);
    auto menu = Resources::Load<Template>("Prefabs/Menu");
    ASSERT_TRUE(menu);
    GameObject* copy = Instantiate(*menu);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].message);

    auto* image = copy->FindChild("Play")->GetComponent<Image>();
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->width(), 64);
    EXPECT_EQ(image->sprite->height(), 32);
    EXPECT_EQ(image->type, ImageType::Filled);
    EXPECT_EQ(image->fillAmount(), 0.25f);
    EXPECT_EQ(image->color, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(copy->FindChild("Music")->GetComponent<Toggle>()->isOn());

    auto* button = copy->FindChild("Play")->GetComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    // The canvas doubles every unit: the button covers pixels 50..150.
    auto hits = EventSystem::current()->RaycastAll({140, 140});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().tag(), "MenuButton");
    Input::InjectPointerDown({140, 140});
    world.StepFrame();
    // The press is looked at between down and up: the authored red (1, 0, 0, 1) times the pressed
    // colour (0.5, 0.5, 0.5, 1) gives (0.5, 0, 0, 1).
    EXPECT_EQ(image->drawnColor(), (Color{0.5f, 0, 0, 1}));
    Input::InjectPointerUp({140, 140});
    world.StepFrame();
    EXPECT_EQ(clicks, 1);

    auto* joystick = copy->FindChild("Stick")->GetComponent<Joystick>();
    Input::InjectPointerDown({500, 200});  // the stick's centre: (0.5 × 1000, 2 × 100)
    // Down and move are both injected before one StepFrame, so that a single frame has to handle
    // the two in order.
    Input::InjectPointerMove({600, 200});
    world.StepFrame();
    // The drag of 100 pixels is 50 canvas units, half the stick's width of 100, so the direction
    // reaches full length and the handle rests 50 units out.
    EXPECT_NEAR(joystick->Direction().x, 1.0f, 1e-5f);
    EXPECT_NEAR(copy->FindChild("Stick/Handle")->GetComponent<RectTransform>()->anchoredPosition.x, 50.0f, 1e-4f);
}

// A file that is no picture, and a PNG whose header is whole but whose pixels are cut off, are
// each found when loaded, not when first drawn.
TEST_F(UiContentTest, AFileThatIsNoPictureIsOneErrorNamingIt) {
    testing_support::LogCapture log;
    Write("Sprites/Broken.png", "hello");
    // The first 40 bytes hold the 8-byte signature, the 25-byte header chunk and 7 bytes of the
    // pixel chunk, so the size is readable but no pixel is.
    Write("Sprites/Cut.png", kPng64x32.substr(0, 40));
    EXPECT_FALSE(Resources::Load<Sprite>("Sprites/Broken"));
    EXPECT_FALSE(Resources::Load<Sprite>("Sprites/Cut"));
    EXPECT_EQ(log.Count("Sprites/Broken.png", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("Sprites/Cut.png", LogLevel::Error), 1);
}

}  // namespace
