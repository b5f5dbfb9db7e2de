#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/ui/Button.h"
#include "tests/engine/ui/UiFixture.h"

using engine::CanvasScaler;
using engine::Screen;
using engine::Vector2;

namespace {

TEST(CanvasScalerFactorTest, BlendsWidthAndHeightInLogSpace) {
    struct Case {
        float width, height, match, expected;
    };
    const Case cases[] = {
        {1080, 1920, 0.5f, 1},                              // the reference itself
        {540, 960, 0.5f, 0.5f},                             // the default window: half in both
        {540, 960, 0, 0.5f},
        {1280, 720, 0, 1280.0f / 1080},                     // landscape, following the width
        {1280, 720, 1, 720.0f / 1920},                      // following the height
        {1280, 720, 0.5f, std::sqrt(1280.0f / 1080 * 720.0f / 1920)},
        {1280, 720, 7, 720.0f / 1920},                      // a match outside 0..1 is clamped
    };
    CanvasScaler scaler;
    for (const Case& c : cases) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.FactorFor(c.width, c.height), c.expected, 1e-4f) << c.width << "x" << c.height << " match " << c.match;
    }
    scaler.uiScaleMode = engine::ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 2;
    EXPECT_EQ(scaler.FactorFor(300, 300), 2);
    scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {0, 1920};  // nonsense reference: unscaled rather than infinite
    EXPECT_EQ(scaler.FactorFor(540, 960), 1);
}

class CanvasScalerTest : public testing_support::UiTest {};

// The window resizes between frames; the tap of the very next frame must land on the button
// where it is now drawn.
TEST_F(CanvasScalerTest, ATapRightAfterAResizeLandsOnTheButtonWhereItNowIs) {
    Screen::SetResolution(540, 960);
    canvas->gameObject().AddComponent<CanvasScaler>();
    engine::GameObject* object = world.world().CreateGameObject("bPlay", &canvas->gameObject());
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchoredRect({0.5f, 0.2f}, {0, 0}, {600, 180});
    object->AddComponent<engine::Image>();
    auto* button = object->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.Add([&clicks] { ++clicks; });
    world.StepFrame();
    EXPECT_EQ(canvas->scaleFactor, 0.5f);
    EXPECT_EQ(rect->screenRect().size(), Vector2(300, 90));

    Screen::SetResolution(720, 1280);
    Tap({360, 1280 * 0.2f + 55});  // inside the rectangle at the new scale, outside it at the old
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(canvas->scaleFactor, 720.0f / 1080, 1e-5f);
    EXPECT_NEAR(rect->screenRect().center().y / 1280, 0.2f, 1e-5f);
}

}  // namespace
