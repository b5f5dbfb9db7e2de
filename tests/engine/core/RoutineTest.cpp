/*
 * Checks when routines and timed calls run, and what ends them. A behaviour starts each routine
 * and owns it, and the tests step frames or seconds by hand and then read counters that the
 * routine bodies raise. Several tests finish by checking that the world's routine count is back to
 * zero, so an ended routine must also be released, not merely stay silent.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class Host : public Behaviour {
public:
    int ticks = 0;
    Routine CountFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counts before waiting. With 3 frames, ticks is 1 on starting and 3 after two more
            // frames; the next resumption leaves the loop and ends the routine.
            ++ticks;
            co_await NextFrame{};
        }
    }
};

class Nest : public Behaviour {
public:
    int steps = 0;
    Routine Outer() {
        // Inner runs inside this call and switches the owner off while Outer is still executing,
        // so Outer cannot be torn down on the spot.
        StartRoutine(Inner());
        ++steps;  // runs on to its next wait, then ends with its owner's deactivation
        co_await NextFrame{};
        ++steps;
    }
    Routine Inner() {
        gameObject().SetActive(false);
        co_return;
    }
};

}  // namespace

TEST(RoutineTest, RunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    TestWorld test;
    auto* host = test.Create()->AddComponent<Host>();
    host->StartRoutine(host->CountFrames(3));
    EXPECT_EQ(host->ticks, 1);
    test.StepFrames(5);
    EXPECT_EQ(host->ticks, 3);
    EXPECT_EQ(test.world().routineCount(), 0u);
}

TEST(RoutineTest, DelayedCallNeverFiresInsideTheCallEvenForZeroSeconds) {
    TestWorld test;
    auto* host = test.Create()->AddComponent<Host>();
    int calls = 0;
    host->DelayedCall(0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    test.StepFrame();
    EXPECT_EQ(calls, 1);
}

TEST(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroWhileRealTimeWaitsFire) {
    TestWorld test;
    auto* host = test.Create()->AddComponent<Host>();
    int game = 0, real = 0;
    host->DelayedCall(1.0f, [&] { ++game; });
    host->DelayedCall(1.0f, [&] { ++real; }, true);
    Time::setTimeScale(0);
    test.StepSeconds(2.0);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time::setTimeScale(1);
    // The 2 s at scale 0 didn't count towards the game-time call, so it needs its full 1.0 s now.
    test.StepSeconds(1.05);
    EXPECT_EQ(game, 1);
}

TEST(RoutineTest, RepeatingCallFirstAfterTheDelayThenEveryInterval) {
    TestWorld test;
    auto* host = test.Create()->AddComponent<Host>();
    std::vector<double> times;
    host->RepeatingCall(2.0f, 0.5f, [&] { times.push_back(Time::time()); });
    test.StepSeconds(3.55, 0.01);
    // Calls fall at about 2.0, 2.5, 3.0 and 3.5 s, and the run stops at 3.55 s, before a fifth.
    // Frames of 0.01 s can make a call slightly late, hence the tolerances.
    ASSERT_EQ(times.size(), 4u);
    EXPECT_NEAR(times[0], 2.0, 0.011);
    EXPECT_NEAR(times[3], 3.5, 0.05);
}

TEST(RoutineTest, RoutinesEndWhenTheOwnerIsDeactivatedOrDestroyedOrStopped) {
    TestWorld test;
    GameObject* object = test.Create();
    auto* host = object->AddComponent<Host>();
    int calls = 0;
    host->DelayedCall(0.1f, [&] { ++calls; });
    // Three calls, each ended another way: by deactivation, by StopRoutine and by destroying the
    // owner. Switching the object back on doesn't revive the first.
    object->SetActive(false);
    object->SetActive(true);
    RoutineHandle stopped = host->DelayedCall(0.1f, [&] { ++calls; });
    host->StopRoutine(stopped);
    host->DelayedCall(0.1f, [&] { ++calls; });
    test.world().Destroy(object);
    test.StepSeconds(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(test.world().routineCount(), 0u);
}

TEST(RoutineTest, ARoutineMayStopItselfAndStartAnother) {
    TestWorld test;
    auto* host = test.Create()->AddComponent<Host>();
    int second = 0;
    // Declared before the call because the lambda captures it by reference. The handle must be
    // assigned before the lambda first runs, so a zero delay must not fire inside RepeatingCall.
    RoutineHandle self;
    self = host->RepeatingCall(0, 0.1f, [&] {
        host->StopRoutine(self);
        host->DelayedCall(0, [&] { ++second; });
    });
    test.StepSeconds(1.0);
    // Without the stop, the call would repeat every 0.1 s and start another delayed call each
    // time.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(test.world().routineCount(), 0u);
}

TEST(RoutineTest, AnInnerRoutineThatDeactivatesItsOwnerEndsTheOuterOneAtItsNextWait) {
    TestWorld test;
    GameObject* object = test.Create();
    auto* nest = object->AddComponent<Nest>();
    // The handle reads false because the owner was already inactive when Outer reached its first
    // wait.
    EXPECT_FALSE(nest->StartRoutine(nest->Outer()));
    EXPECT_EQ(nest->steps, 1);
    object->SetActive(true);
    test.StepFrames(2);
    // Outer doesn't resume after the owner is switched on again, so its second ++steps never runs.
    EXPECT_EQ(nest->steps, 1);
    EXPECT_EQ(test.world().routineCount(), 0u);
}

// Content code may throw anything, not only standard exceptions: the routine's wait ends with one
// error line and the frame goes on.
TEST(RoutineTest, AWaitConditionThatThrowsAnythingIsLoggedAndEndsTheWait) {
    TestWorld test;
    auto* host = test.Create()->AddComponent<Host>();
    int after = 0;
    // The counter is a parameter, not a capture. A coroutine keeps its parameters in its own
    // frame, but captures live in the lambda object, a temporary that is gone when this statement
    // ends.
    host->StartRoutine([](int& counter) -> Routine {
        co_await WaitUntil{[]() -> bool { throw 7; }};
        ++counter;
    }(after));
    testing_support::LogCapture log;
    test.StepFrames(3);
    EXPECT_EQ(after, 1);
    // One error over three frames shows that the failed condition isn't tried again; the routine
    // moves on past the wait and raises the counter.
    EXPECT_EQ(log.Count("A routine's wait condition failed", LogLevel::Error), 1);
}
