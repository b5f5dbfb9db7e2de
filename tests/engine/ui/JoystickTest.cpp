/*
 * Drives a Joystick with pointers and checks the direction it reports and where its handle sits.
 * The pointer's offset from the centre, divided by the radius, gives the direction, and its length
 * is limited to 1. The first pointer to go down on the joystick owns it until it is lifted or the
 * joystick is reset, and other pointers are ignored. The Down, Move and Up helpers inject one
 * event and step one frame, so the result can be read straight after them.
 */
#include "engine/ui/Joystick.h"

#include <cmath>

#include "tests/engine/ui/UiFixture.h"

using engine::Input;
using engine::Joystick;
using engine::Vector2;

namespace {

// A joystick of radius 100 px centred at (200, 300), with a handle.
class JoystickTest : public testing_support::UiTest {
protected:
    JoystickTest() {
        object = MakeElement("Joystick", &canvas->gameObject(), center, {200, 200});
        joystick = object->AddComponent<Joystick>();
        // Half of the 200-pixel parent, so the handle starts at the joystick's centre.
        handle = MakeElement("Handle", object, {100, 100}, {50, 50})->GetComponent<engine::RectTransform>();
        joystick->handle = handle;
    }
    void Down(Vector2 at, int id = 0) {
        Input::InjectPointerDown(at, id);
        world.StepFrame();
    }
    void Move(Vector2 to, int id = 0) {
        Input::InjectPointerMove(to, id);
        world.StepFrame();
    }
    void Up(Vector2 at, int id = 0) {
        Input::InjectPointerUp(at, id);
        world.StepFrame();
    }
    // Initialised before the constructor body runs, so MakeElement can already use it there.
    const Vector2 center{200, 300};
    engine::GameObject* object;
    Joystick* joystick;
    engine::RectTransform* handle;
};

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

TEST_F(JoystickTest, DirectionIsTheDeflectionBoundedToTheUnitCircle) {
    struct Case {
        const char* what;
        Vector2 offset;
        Vector2 expected;
    };
    // Each component of a unit vector at 45 degrees, about 0.707.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {"half right", {50, 0}, {0.5f, 0}},
        {"full forward", {0, 100}, {0, 1}},
        {"far outside to the left", {-1000, 0}, {-1, 0}},
        {"far diagonal", {500, 500}, {d, d}},
        {"rim diagonal, beyond the circle", {100, -100}, {d, -d}},
    };
    // One press serves all the cases. Each move gives an absolute position, so no case depends on
    // the one before it.
    Down(center);
    ExpectNear(joystick->Direction(), {0, 0}, "held at the centre");
    for (const Case& c : cases) {
        Move(center + c.offset);
        const Vector2 direction = joystick->Direction();
        ExpectNear(direction, c.expected, c.what);
        // The small allowance covers rounding when a long vector is scaled back to length 1, as
        // with (5, 5), whose length is about 7.07.
        EXPECT_LE(glm::length(direction), 1.0f + 1e-6f) << c.what;
        EXPECT_LE(std::abs(direction.x), 1.0f) << c.what;
    }
    // The last case leaves the handle on the rim, at about (70.7, -70.7) pixels, not at the
    // pointer's (100, -100).
    ExpectNear(handle->anchoredPosition, Vector2(d, -d) * 100.0f, "the handle shows the deflection");
}

TEST_F(JoystickTest, ReleasingZeroesTheDirectionAndCentresTheHandle) {
    Down(center + Vector2(30, 40));
    EXPECT_GT(glm::length(joystick->Direction()), 0.0f);
    // Let go away from the centre on purpose: the direction must become zero, not the (0.8, 0) of
    // this last position.
    Up(center + Vector2(80, 0));
    ExpectNear(joystick->Direction(), {0, 0}, "released");
    ExpectNear(handle->anchoredPosition, {0, 0}, "handle");
    Move(center + Vector2(80, 0));  // the mouse moving while up drives nothing
    ExpectNear(joystick->Direction(), {0, 0}, "moving while up");
}

TEST_F(JoystickTest, FollowsOnlyThePointerThatWentDownOnIt) {
    Down({900, 1900}, 0);  // outside: takes nothing
    // Coming onto the joystick while held does not take hold of it; the press itself must land
    // there.
    Move(center + Vector2(50, 0), 0);
    ExpectNear(joystick->Direction(), {0, 0}, "a pointer from outside");

    Down(center, 1);
    Move(center + Vector2(0, 50), 1);
    Down(center + Vector2(-50, 0), 2);  // a second finger on it changes nothing
    Move(center + Vector2(-90, 0), 2);
    ExpectNear(joystick->Direction(), {0, 0.5f}, "the holding finger");
    // The offset is (0, -5) in radii and is cut to (0, -1).
    Move(center + Vector2(0, -500), 1);  // dragged far outside it, still followed
    ExpectNear(joystick->Direction(), {0, -1}, "dragged outside");
    Up(center, 2);
    ExpectNear(joystick->Direction(), {0, -1}, "the other finger lifted");
}

TEST_F(JoystickTest, ResetLetsGoOfAHeldPointerUntilItComesDownAgain) {
    Down(center + Vector2(50, 0));
    joystick->Reset();
    ExpectNear(joystick->Direction(), {0, 0}, "after reset");
    // The finger is still down and inside, but Reset ended its hold, so only a new press counts.
    Move(center + Vector2(70, 0));
    ExpectNear(joystick->Direction(), {0, 0}, "the old touch moving on");
    Up(center);
    Down(center + Vector2(70, 0));
    ExpectNear(joystick->Direction(), {0.7f, 0}, "a new touch");
}

TEST_F(JoystickTest, DeadZoneAxisOptionsAndDisablingShapeTheDirection) {
    joystick->deadZone = 0.2f;
    // The offset is (0.1, 0.1) with length about 0.14, below the dead zone of 0.2.
    Down(center + Vector2(10, 10));
    ExpectNear(joystick->Direction(), {0, 0}, "inside the dead zone");
    joystick->axisOptions = engine::AxisOptions::Horizontal;
    Move(center + Vector2(60, 80));
    // The full deflection is (0.6, 0.8); y is dropped and x keeps its value instead of being
    // stretched to 1.
    ExpectNear(joystick->Direction(), {0.6f, 0}, "horizontal only");
    joystick->setEnabled(false);
    // Read without stepping a frame and with the pointer still down, so disabling must act at
    // once.
    ExpectNear(joystick->Direction(), {0, 0}, "disabled");
}

}  // namespace
