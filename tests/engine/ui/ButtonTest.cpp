/*
 * Drives a Button with injected pointer input and counts its clicks. Injected events take effect
 * in the next StepFrame, so a press or release needs a frame before its result can be checked.
 * Interactability, by contrast, is switched directly on the button and must hold at once.
 */
#include "engine/ui/Button.h"

#include "tests/engine/ui/UiFixture.h"

using engine::Button;
using engine::Color;
using engine::Input;
using engine::Vector2;

namespace {

class ButtonTest : public testing_support::UiTest {
protected:
    ButtonTest() {
        // Centre and size: the button covers 50 to 150 on both axes, which the tap points below
        // rely on.
        buttonObject = MakeElement("Button", &canvas->gameObject(), {100, 100}, {100, 100});
        button = buttonObject->AddComponent<Button>();
        button->onClick.Add([this] { ++clicks; });
    }
    engine::GameObject* buttonObject;
    Button* button;
    int clicks = 0;
};

TEST_F(ButtonTest, ATapOnItClicksOnceAtRelease) {
    Input::InjectPointerDown({100, 100});
    world.StepFrame();
    EXPECT_EQ(clicks, 0);
    Input::InjectPointerUp({100, 100});
    world.StepFrame();
    EXPECT_EQ(clicks, 1);
    world.StepFrames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AnElementAboveBlocksTheClick) {
    // A plain picture (no control of its own) over part of the button.
    MakeElement("Cover", &canvas->gameObject(), {120, 120}, {40, 40});
    // The cover spans 100 to 140, so this point lies on both elements, while (70, 70) lies on the
    // button alone.
    Tap({120, 120});
    EXPECT_EQ(clicks, 0);
    Tap({70, 70});  // the uncovered part still works
    EXPECT_EQ(clicks, 1);

    // A canvas with a higher sorting order covers it even though it lies earlier in the scene.
    engine::Canvas* popup = MakeCanvas("Popup", 10);
    MakeElement("Shade", &popup->gameObject(), {500, 1000}, {1000, 2000});
    Tap({70, 70});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AChildPictureOfTheButtonPassesThePressToIt) {
    // The position counts from the parent's lower-left corner, so 50 + 50 puts the icon's centre
    // at (100, 100), right under the tap.
    MakeElement("Icon", buttonObject, {50, 50}, {20, 20});
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ReleasingOutsideOrWhenNotInteractableDoesNotClick) {
    Input::InjectPointerDown({100, 100});
    world.StepFrame();
    // Move and release share one frame; the click depends on where the pointer is let go, not only
    // on where it went down.
    Input::InjectPointerMove({400, 400});
    Input::InjectPointerUp({400, 400});
    world.StepFrame();
    EXPECT_EQ(clicks, 0);

    button->setInteractable(false);
    Tap({100, 100});
    // Press skips the pointer but still obeys interactable, so the count stays at 0.
    button->Press();
    EXPECT_EQ(clicks, 0);

    button->setInteractable(true);
    button->Press();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TintsItsPictureByStateOverTheAuthoredColour) {
    auto* image = buttonObject->GetComponent<engine::Image>();
    button->colors.pressedColor = Color{0.5f, 0.5f, 0.5f, 1};
    button->colors.disabledColor = Color{0.2f, 0.2f, 0.2f, 0.5f};
    image->color = Color{1, 0, 0, 1};
    EXPECT_EQ(image->drawnColor(), (Color{1, 0, 0, 1}));

    Input::InjectPointerDown({100, 100});
    world.StepFrame();
    // The tint multiplies the authored colour channel by channel: red 1 × 0.5, green and blue 0 ×
    // 0.5, alpha 1 × 1.
    EXPECT_EQ(image->drawnColor(), (Color{0.5f, 0, 0, 1}));
    Input::InjectPointerUp({100, 100});
    world.StepFrame();
    EXPECT_EQ(image->drawnColor(), (Color{1, 0, 0, 1}));

    button->setInteractable(false);
    EXPECT_EQ(image->drawnColor(), (Color{0.2f, 0, 0, 0.5f}));
    image->color = Color{0.7f, 0.7f, 0.7f, 1};  // code recolouring the picture keeps the tint
    EXPECT_EQ(image->tint(), (Color{0.2f, 0.2f, 0.2f, 0.5f}));
}

TEST_F(ButtonTest, ADestroyedButtonUnderAHeldPointerIsForgotten) {
    Input::InjectPointerDown({100, 100});
    world.StepFrame();
    // After this only clicks may be read, because buttonObject and button refer to the destroyed
    // object.
    world.world().Destroy(buttonObject);
    world.StepFrame();
    Input::InjectPointerUp({100, 100});
    world.StepFrame();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
