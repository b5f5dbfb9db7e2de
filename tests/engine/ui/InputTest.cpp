/*
 * Checks how injected pointer, touch and key events turn into the state a frame sees. Events wait
 * until a frame starts, that frame shows the down and up flags, and the next one clears them.
 * Input is reached through static calls, so its state is shared by whatever world is running. Some
 * tests read it from inside Update through a probe, others after StepFrame returns.
 */
#include "engine/ui/Input.h"

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "tests/support/TestWorld.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// Records what Update sees of the primary pointer each frame.
class PointerProbe : public engine::Behaviour {
public:
    void Update() override {
        // Recorded before any injection below, so an entry shows the state the frame began with.
        frames.push_back({Input::GetMouseButtonDown(), Input::GetMouseButton(), Input::GetMouseButtonUp()});
        if (injectOnUpdate) {
            Input::InjectPointerDown({5, 5});
            // Cleared at once so that the press is injected in one frame only.
            injectOnUpdate = false;
        }
    }
    struct Seen {
        bool down, held, up;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> frames;
    bool injectOnUpdate = false;
};

class InputTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
    // The initialiser uses world, so world must stay declared above probe.
    PointerProbe* probe = world.Create("Probe")->AddComponent<PointerProbe>();
};

TEST_F(InputTest, DownAndUpFlagsLastExactlyTheirFrame) {
    world.StepFrame();  // the probe's first frame
    Input::InjectPointerDown({10, 20});
    world.StepFrames(2);
    Input::InjectPointerUp({30, 40});
    world.StepFrames(2);
    using Seen = PointerProbe::Seen;
    // One row per frame, as down, held, up: idle, press, hold, release, idle. Held is already
    // false in the release frame.
    EXPECT_EQ(probe->frames, (std::vector<Seen>{{false, false, false},
                                                {true, true, false},
                                                {false, true, false},
                                                {false, false, true},
                                                {false, false, false}}));
    // The position outlasts the release; it stays where the pointer was let go.
    EXPECT_EQ(Input::mousePosition(), Vector2(30, 40));
}

TEST_F(InputTest, InputInjectedDuringAFrameWaitsForTheNext) {
    world.StepFrame();
    probe->injectOnUpdate = true;
    world.StepFrame();
    // The press was injected in the middle of this frame, so the frame's state must not change
    // under code that runs later in it.
    EXPECT_FALSE(Input::GetMouseButton());
    world.StepFrame();
    EXPECT_TRUE(probe->frames.back().down);
}

TEST_F(InputTest, DownAndUpInOneFrameShowBothFlagsAndNoHold) {
    Input::InjectPointerDown({1, 1});
    Input::InjectPointerUp({1, 1});
    // Both events fall into one frame. The flags record that each happened, while the held state
    // shows only how things ended, so a quick tap is not lost.
    world.StepFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_FALSE(Input::GetMouseButton());
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndDisappearAfterEnding) {
    Input::InjectPointerDown({0, 0}, 0);
    Input::InjectPointerDown({100, 100}, 1);
    world.StepFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    Input::InjectPointerMove({110, 90}, 1);
    world.StepFrame();
    // Finger 0 had no event this frame and so is Stationary, though it is still down.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // The change since the last frame: 110 - 100 and 90 - 100.
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(10, -10));

    Input::InjectPointerUp({110, 90}, 1);
    world.StepFrame();
    // An ended touch is still listed for this one frame, so that its end can be seen; the count
    // drops in the next.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::GetMouseButtonUp()) << "only pointer 0 is the primary pointer";
    world.StepFrame();
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, ANewWorldStartsWithNoPointerDown) {
    Input::InjectPointerDown({1, 1});
    world.StepFrame();
    // The fixture's world still exists with its pointer held; the new world must not inherit that
    // press.
    testing_support::TestWorld next;
    next.StepFrame();
    EXPECT_FALSE(Input::GetMouseButton());
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace

namespace {

// Keys read like the pointer: down and up for one frame each, held in between, a repeated down
// is noise, and losing focus lets go of every key without an up.
TEST(InputKeyTest, KeysGoDownAndUpForOneFrameAndFocusLossReleasesThem) {
    testing_support::TestWorld world;
    using engine::KeyCode;
    struct Seen {
        bool down, held, up;
        bool operator==(const Seen&) const = default;
    };
    auto seen = [] {
        return Seen{Input::GetKeyDown(KeyCode::Escape), Input::GetKey(KeyCode::Escape), Input::GetKeyUp(KeyCode::Escape)};
    };
    Input::InjectKeyDown(KeyCode::Escape);
    world.StepFrame();
    EXPECT_EQ(seen(), (Seen{true, true, false}));
    // The key is already held, so this must not raise the down flag a second time.
    Input::InjectKeyDown(KeyCode::Escape);
    world.StepFrame();
    EXPECT_EQ(seen(), (Seen{false, true, false}));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    Input::InjectKeyUp(KeyCode::Escape);
    world.StepFrame();
    EXPECT_EQ(seen(), (Seen{false, false, true}));
    world.StepFrame();
    EXPECT_EQ(seen(), (Seen{false, false, false}));

    Input::InjectKeyDown(KeyCode::Alpha2);
    world.StepFrame();
    // The key is held by now. An ordinary release would raise the up flag in the next frame; this
    // must not.
    Input::CancelAll();
    world.StepFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Alpha2));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Alpha2));
}

}  // namespace
