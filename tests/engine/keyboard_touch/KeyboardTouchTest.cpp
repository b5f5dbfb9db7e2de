/*
 * Feeds key events to KeyboardTouch and checks what comes out: a held joystick, a tap, or plain
 * key input for the game. Keys reported through OnKey take effect when Frame runs, which updates
 * the touches before stepping the world so that the step sees them.
 */
#include "engine/keyboard_touch/KeyboardTouch.h"

#include "engine/ui/Joystick.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Input;
using engine::KeyCode;
using engine::KeyboardTouch;

namespace {

class KeyboardTouchTest : public testing_support::UiTest {
protected:
    KeyboardTouchTest() {
        joystick = MakeElement("Joystick", &canvas->gameObject(), {500, 400}, {400, 400})->AddComponent<engine::Joystick>();
    }
    void Frame() {
        keys.Update(Input::GetMouseButton());
        world.StepFrame();
    }
    KeyboardTouch keys;
    engine::Joystick* joystick;
};

TEST_F(KeyboardTouchTest, HeldKeysHoldTheStickWithAFingerOfTheirOwn) {
    struct Case {
        std::vector<KeyCode> held;
        engine::Vector2 direction;
    };
    // Two directions at once must still give length 1: sqrt(0.5) is about 0.707 on each axis.
    const float diagonal = std::sqrt(0.5f);
    const Case cases[] = {{{KeyCode::W}, {0, 1}},
                          {{KeyCode::DownArrow}, {0, -1}},
                          {{KeyCode::A, KeyCode::UpArrow}, {-diagonal, diagonal}},
                          {{KeyCode::A, KeyCode::D}, {0, 0}}};  // opposite keys cancel out
    for (const Case& c : cases) {
        for (KeyCode key : c.held) keys.OnKey(key, true);
        Frame();
        Frame();
        EXPECT_NEAR(joystick->Horizontal(), c.direction.x, 0.02f);
        EXPECT_NEAR(joystick->Vertical(), c.direction.y, 0.02f);
        EXPECT_FALSE(Input::GetMouseButton()) << "the mouse stays free";
        // The keys and the joystick are shared by all cases, so each case must let go of its keys
        // before the next begins.
        for (KeyCode key : c.held) keys.OnKey(key, false);
        Frame();
        Frame();
        EXPECT_FALSE(joystick->isHeld());
        EXPECT_EQ(joystick->Direction(), engine::Vector2(0));
    }
}

TEST_F(KeyboardTouchTest, SpaceTapsTheMiddleOfTheScreenAndOtherKeysReachTheGame) {
    // Press and release both arrive before a frame runs, yet the tap must not vanish: the button
    // goes down in one frame and up in the next.
    keys.OnKey(KeyCode::Space, true);
    keys.OnKey(KeyCode::Space, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_EQ(Input::mousePosition(), engine::Vector2(500, 1000));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp());

    keys.OnKey(KeyCode::Alpha3, true);
    keys.OnKey(KeyCode::Escape, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha3));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // OnKey answers true for the press of Home and false for its release, so one keystroke asks to
    // quit once.
    EXPECT_TRUE(keys.OnKey(KeyCode::Home, true)) << "Home quits";
    EXPECT_FALSE(keys.OnKey(KeyCode::Home, false));
}

}  // namespace
