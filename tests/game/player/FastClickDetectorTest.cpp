/*
 * Drives the tap detector with injected pointer events and records what it raises. A press and its
 * release go in as separate frames, and the tap, if there is one, is expected in the frame that
 * sees the release. The cases vary how long the press lasts, what lies under it, the time scale
 * and the game state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/player/FastClickDetector.h"
#include "tests/game/player/PlayerWorld.h"

using engine::Vector2;
using Click = FastClickDetector::FastClick;

namespace {

// Collects the taps in the order they are raised, through the detector's static event, so no
// detector instance is needed to listen.
struct Taps {
    std::vector<Click> seen;
    Taps() { FastClickDetector::OnFastClick.Add([this](Click click) { seen.push_back(click); }); }
};

Vector2 CentreOf(PlayerWorld& app, const std::string& name) {
    engine::GameObject* object = app.test().world().Find(name);
    return object->GetComponent<engine::RectTransform>()->screenRect().center();
}

// Empty screen: above the joystick, left of the mode buttons.
const Vector2 kEmpty{300, 900};

}  // namespace

TEST(FastClickDetectorTest, APressUpToTheLimitIsOneTapAtReleaseALongerOneNone) {
    struct Case {
        double held;
        size_t taps;
    };
    // The limit lies between 0.14 and 0.16 s, and the two middle cases close in on it from both
    // sides.
    const Case cases[] = {{0.02, 1}, {0.14, 1}, {0.16, 0}, {0.6, 0}};
    for (const Case& item : cases) {
        PlayerWorld app;
        Taps taps;
        engine::Input::InjectPointerDown(kEmpty);
        app.Step();
        // The step above has already used one frame of the hold, so only the rest is stepped here.
        app.test().StepSeconds(item.held - PlayerWorld::kStep, PlayerWorld::kStep);
        EXPECT_TRUE(taps.seen.empty());
        engine::Input::InjectPointerUp(kEmpty);
        app.Step();
        EXPECT_EQ(taps.seen.size(), item.taps) << "held " << item.held;
        if (!taps.seen.empty()) {
            EXPECT_EQ(taps.seen[0], Click::NotOverUi);
        }
    }
}

TEST(FastClickDetectorTest, PressAndReleaseInOneFrameIsOnlyAPress) {
    PlayerWorld app;
    Taps taps;
    engine::Input::InjectPointerDown(kEmpty);
    engine::Input::InjectPointerUp(kEmpty);
    // The extra frames would reveal a tap that is raised late.
    app.Step(3);
    EXPECT_TRUE(taps.seen.empty());
}

TEST(FastClickDetectorTest, APressMadeBeforePlayRaisesNothingWhenReleasedInPlay) {
    // The world stays out of play, so the press falls before Playing and only the release falls
    // within it.
    PlayerWorld app(false);
    Taps taps;
    engine::Input::InjectPointerDown(kEmpty);
    app.Step();
    // The Play button is clicked at its release, in the input phase: the release already sees
    // the game playing.
    app.game().setState(States::Playing);
    engine::Input::InjectPointerUp(kEmpty);
    app.Step();
    ASSERT_EQ(app.game().state(), States::Playing);
    app.Step();
    EXPECT_TRUE(taps.seen.empty());
}

TEST(FastClickDetectorTest, ButtonsAreInterfaceButTheStickAndEmptyScreenAreNot) {
    struct Case {
        const char* where;
        Click expected;
    };
    const Case cases[] = {
        {"Canvas/GameMenu/bShield", Click::OverUi},
        {"Canvas/GameMenu/Joystick", Click::NotOverUi},  // tagged IgnorePointerOver
        {"", Click::NotOverUi},
    };
    for (const Case& item : cases) {
        PlayerWorld app;
        Taps taps;
        app.Tap(*item.where ? CentreOf(app, item.where) : kEmpty);
        ASSERT_EQ(taps.seen.size(), 1u) << item.where;
        EXPECT_EQ(taps.seen[0], item.expected) << item.where;
    }
}

TEST(FastClickDetectorTest, DurationsAreInGameTimeAndOnlyPlayCounts) {
    PlayerWorld app;
    Taps taps;
    engine::Time::setTimeScale(0);
    // Measured in real time this hold would be far over the limit. It still counts as a tap
    // because the clock that measures it stands still.
    app.Tap(kEmpty, 2.0);  // two real seconds, no game time
    EXPECT_EQ(taps.seen.size(), 1u);
    engine::Time::setTimeScale(1);

    app.game().setState(States::Lose);
    app.Tap(kEmpty);
    // Still the one tap from before: the press made in the Lose state added nothing.
    EXPECT_EQ(taps.seen.size(), 1u);
}
