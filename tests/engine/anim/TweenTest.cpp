/*
 * Checks that tweens bring transforms and plain values to the right place at the right time, and
 * that the easing curves have the expected shape. A typical test starts a tween on `door`, steps
 * the world by simple fractions of the duration and compares the values on the way and at the end.
 * Others follow what ends a tween, be it completion, a kill, a newer tween on the same property or
 * the loss of its target, and whether its callback then runs. Steps of 0.25 s are exact in binary,
 * so their sums land on the duration without rounding.
 */
#include "engine/anim/Tweens.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/Ease.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class TweenTest : public ::testing::Test {
protected:
    // `world` has to be declared before `door`: members are initialised in declaration order, and
    // this initialiser already uses the world.
    TweenTest() : door(&world.Create("Door")->transform()) {}

    TestWorld world;
    Transform* door;
};

TEST(EaseTest, ValuesAtTheMidPointAndEnds) {
    struct Case {
        Ease ease;
        float mid;
    };
    // The In and Out forms mirror each other, so their midpoints add up to 1: 0.25 and 0.75 for
    // the quadratic pair, -0.0876975 and 1.0876975 for Back. Back leaves the range 0 to 1 on
    // purpose, so callers must not assume eased values stay inside it.
    for (Case c : {Case{Ease::Linear, 0.5f}, Case{Ease::InQuad, 0.25f}, Case{Ease::OutQuad, 0.75f},
                   Case{Ease::InOutQuad, 0.5f}, Case{Ease::OutBack, 1.0876975f}, Case{Ease::InCubic, 0.125f},
                   Case{Ease::OutCubic, 0.875f}, Case{Ease::InBack, -0.0876975f}, Case{Ease::InOutBack, 0.5f},
                   Case{Ease::InSine, 1 - std::sqrt(0.5f)}, Case{Ease::OutSine, std::sqrt(0.5f)},
                   Case{Ease::InOutSine, 0.5f}}) {
        const std::string* name = EnumTraits<Ease>::Info().NameOf(static_cast<int>(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.mid, 1e-5f) << *name;
        EXPECT_NEAR(EaseValue(c.ease, 0.0f), 0.0f, 1e-6f) << *name;
        EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-6f) << *name;
    }
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, HeightScaleFollowsItsEaseAndEndsExactly) {
    struct Case {
        bool setEase;
        Ease ease;
        float mid;
    };
    // The height runs from 1 down to 0, so the expected middle is one minus the eased value:
    // InQuad gives 1 - 0.25 = 0.75. The last case sets no ease and expects 0.25, the result of the
    // default OutQuad.
    for (Case c : {Case{true, Ease::Linear, 0.5f}, Case{true, Ease::InQuad, 0.75f}, Case{true, Ease::OutQuad, 0.25f},
                   Case{true, Ease::OutBack, 1 - 1.0876975f}, Case{false, Ease::Linear, 0.25f}}) {
        // Restores the height to 1, since the case before left it at 0.
        door->setLocalScale(Vector3(2, 1, 3));
        Tween tween = Tweens::ScaleY(*door, 0, 1);
        if (c.setEase) tween.SetEase(c.ease);
        world.StepFrame(0.25);
        world.StepFrame(0.25);
        EXPECT_NEAR(door->localScale().y, c.mid, 1e-4f) << static_cast<int>(c.ease) << (c.setEase ? "" : " (default)");
        world.StepFrames(2, 0.25);
        EXPECT_EQ(door->localScale(), Vector3(2, 0, 3)) << "the other axes stay; the end value is exact";
        EXPECT_FALSE(tween.isActive());
    }
}

TEST_F(TweenTest, CompletionCallbackRunsOnceAfterTheEndValue) {
    int calls = 0;
    // The check inside the callback proves the order: the end value is already written when the
    // callback runs. Stepping well past 0.5 s then shows that it is not called again.
    Tweens::Scale(*door, Vector3(3), 0.5f).OnComplete([&] {
        ++calls;
        EXPECT_EQ(door->localScale(), Vector3(3));
    });
    world.StepSeconds(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, KillStopsEveryTweenOnTheTargetWithOrWithoutCompleting) {
    int completed = 0;
    Tweens::Scale(*door, Vector3(3), 1).OnComplete([&] { ++completed; });
    Tweens::Move(*door, Vector3(0, 0, 10), 1).OnComplete([&] { ++completed; });
    world.StepFrames(2, 0.25);
    Vector3 scaleAtKill = door->localScale();

    // Counts the tweens it stopped, here the scale and the move. The scale stays where it was,
    // half-way through its run.
    EXPECT_EQ(Tween::Kill(*door, false), 2);
    world.StepSeconds(2);
    EXPECT_EQ(completed, 0) << "a kill without completing never calls back";
    EXPECT_EQ(door->localScale(), scaleAtKill);

    Tweens::Scale(*door, Vector3(5), 1).OnComplete([&] { ++completed; });
    world.StepFrame(0.25);
    // With `true` the tween jumps to its end value and its callback runs inside this call, before
    // another frame is stepped. The count is 1 because the two killed earlier are gone.
    EXPECT_EQ(Tweens::Kill(*door, true), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(door->localScale(), Vector3(5));
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST_F(TweenTest, NewTweenOnTheSamePropertyTakesOverFromTheCurrentValue) {
    // A door reversed half-way: closing starts from where the opening got to.
    int openCompleted = 0;
    Tweens::ScaleY(*door, 0.01f, 1).SetEase(Ease::Linear).OnComplete([&] { ++openCompleted; });
    world.StepFrames(2, 0.25);
    float halfway = door->localScale().y;
    // Half of the way from 1 to 0.01 is 1 - 0.5 * 0.99 = 0.505.
    ASSERT_NEAR(halfway, 0.505f, 1e-4f);

    Tweens::ScaleY(*door, 1, 1).SetEase(Ease::Linear);
    Tweens::Move(*door, Vector3(1, 0, 0), 1);  // another property: runs alongside
    float last = halfway;
    // Eight frames of 0.125 s make up the full second. The height must rise from 0.505 in each of
    // them, which fails if the start value were anything higher or if the closing tween still
    // wrote to it.
    for (int i = 0; i < 8; ++i) {
        world.StepFrame(0.125);
        EXPECT_GT(door->localScale().y, last) << "the old tween must not pull it back";
        last = door->localScale().y;
    }
    EXPECT_FLOAT_EQ(door->localScale().y, 1);
    EXPECT_EQ(door->position(), Vector3(1, 0, 0));
    // A tween that is taken over counts as stopped, not as completed, so its callback stays
    // silent.
    EXPECT_EQ(openCompleted, 0);
}

TEST_F(TweenTest, ScaleTakesOverFromOneAxisTweenAndNotTheOtherWayRound) {
    Tweens::ScaleY(*door, 5, 1);
    // Both tweens would end at the same moment, so a ScaleY left running could put 5 into y. Scale
    // covers y as well and therefore replaces it.
    Tweens::Scale(*door, Vector3(2), 1);
    world.StepSeconds(2);
    EXPECT_EQ(door->localScale(), Vector3(2));
}

TEST_F(TweenTest, GameTimeTweensStandStillAtTimeScaleZeroRealTimeOnesRunOn) {
    Transform* clock = &world.Create("Spinner")->transform();
    Tweens::Move(*door, Vector3(10, 0, 0), 1).SetEase(Ease::Linear);
    // `SetUpdate(true)` puts this tween on real time. 30 frames of 1/60 s are half of its second,
    // so it reaches 5 of 10 while the door has not moved.
    Tweens::Move(*clock, Vector3(10, 0, 0), 1).SetEase(Ease::Linear).SetUpdate(true);
    Time::setTimeScale(0);
    world.StepFrames(30);
    EXPECT_EQ(door->position().x, 0);
    EXPECT_NEAR(clock->position().x, 5, 1e-3f);
}

TEST_F(TweenTest, DelayedTweenStartsFromTheValueWhenItsDelayEnds) {
    Tweens::LocalMove(*door, Vector3(10, 0, 0), 1).SetDelay(0.5f).SetEase(Ease::Linear);
    world.StepFrame(0.25);
    // Moves the target during the delay. The tween must start from 6, so half a second after the
    // delay it is at 6 + 0.5 * 4 = 8; a start value taken at creation would give 5.
    door->setLocalPosition(Vector3(6, 0, 0));
    world.StepFrame(0.25);
    EXPECT_EQ(door->localPosition().x, 6);
    world.StepFrames(2, 0.25);
    EXPECT_NEAR(door->localPosition().x, 8, 1e-4f);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenSilently) {
    GameObject* rock = world.Create("Rock");
    int calls = 0;
    Tweens::Scale(rock->transform(), Vector3(1), 0.3f).OnComplete([&] { ++calls; });
    world.StepFrame();
    // The target goes away early in the 0.3 s run. The tween must drop out of the active list by
    // itself, without reporting completion.
    world.world().Destroy(rock);
    world.StepSeconds(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST_F(TweenTest, CompletionCallbackMayChainAnotherTweenOnTheSameTarget) {
    bool secondDone = false;
    // Starts a tween from within another one's completion, on the same target and property. The
    // finished tween must neither block the new one nor be mistaken for it.
    Tweens::Scale(*door, Vector3(2), 0.25f).OnComplete([&] {
        Tweens::Scale(*door, Vector3(4), 0.25f).OnComplete([&] { secondDone = true; });
    });
    world.StepSeconds(1);
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(door->localScale(), Vector3(4));
}

TEST_F(TweenTest, LocalRotationTakesTheShortestWayAndOvershootsWithBackEase) {
    door->setLocalEulerAngles(Vector3(0, 350, 0));
    Tweens::LocalRotate(*door, Vector3(0, 10, 0), 1).SetEase(Ease::Linear);
    world.StepFrames(2, 0.25);
    // From 350° to 10° is 20° through 0°, so the middle is the identity. Interpolating the plain
    // angles would pass through 180° instead.
    EXPECT_LT(math::Angle(door->localRotation(), math::Identity()), 0.1f) << "through 0°, not through 180°";
    world.StepFrames(2, 0.25);

    // A lever: tilts to −30° about x, past it, then settles exactly.
    Transform* handle = &world.Create("Handle")->transform();
    handle->setLocalEulerAngles(Vector3(30, 0, 0));
    Tweens::LocalRotate(*handle, Vector3(-30, 0, 0), 0.5f).SetEase(Ease::OutBack);
    float farthest = 0;
    for (int i = 0; i < 30; ++i) {
        world.StepFrame();
        farthest = std::max(farthest, math::Angle(handle->localRotation(), math::Euler(30, 0, 0)));
    }
    // The full turn is 60°, and OutBack at half time gives 60 * 1.0877, about 65°. Passing 62°
    // therefore proves the overshoot, which clamping the eased value to 1 would remove.
    EXPECT_GT(farthest, 62.0f);
    EXPECT_LT(math::Angle(handle->localRotation(), math::Euler(-30, 0, 0)), 0.01f);
}

/// Largest angle from `rest` over `frames` frames.
float LargestSwing(TestWorld& world, const Transform& pole, const Quaternion& rest, int frames) {
    float largest = 0;
    for (int i = 0; i < frames; ++i) {
        world.StepFrame(0.005);
        largest = std::max(largest, math::Angle(pole.localRotation(), rest));
    }
    return largest;
}

TEST_F(TweenTest, RotationShakeStaysWithinItsStrengthFadesAndComesBackToRest) {
    // A fixed seed makes the random shake repeatable, so the limits below are tested against the
    // same motion on each run.
    Random::InitState(7);
    Quaternion rest = math::Euler(0, 30, 0);
    door->setLocalRotation(rest);
    Tweens::ShakeRotation(*door, 0.16f, Vector3(45, 0, 45), 30, 60, true, ShakeMode::Full).SetEase(Ease::Linear);
    // 8 frames cover the first 0.04 s and the next 24 the remaining 0.12 s, together the whole
    // 0.16 s. The upper limit comes from 45° on x and z combined: the square root of 45² + 45² is
    // about 63.6.
    float early = LargestSwing(world, *door, rest, 8);
    float late = LargestSwing(world, *door, rest, 24);
    EXPECT_GT(early, 10.0f);
    EXPECT_LT(early, 64.0f);  // at most the strength on both tilted axes
    EXPECT_LT(late, early) << "a fading shake dies down";
    // One more frame carries the time clearly past the end, whatever rounding the 32 small steps
    // have added up.
    world.StepFrame();
    EXPECT_LT(math::Angle(door->localRotation(), rest), 1e-3f);
}

TEST_F(TweenTest, HarmonicShakeWithoutRandomnessSwingsAboutOneAxis) {
    Random::InitState(3);
    Tweens::ShakeRotation(*door, 1, Vector3(20, 20, 20), 10, 0, false, ShakeMode::Harmonic).SetEase(Ease::Linear);
    Vector3 firstAxis(0);
    // Nine frames of 0.1 s stop short of the shake's end at 1 s.
    for (int i = 0; i < 9; ++i) {
        world.StepFrame(0.1);
        Quaternion q = door->localRotation();
        Vector3 axis = math::Normalize(Vector3(q.x, q.y, q.z));
        // At rest the vector part of the quaternion is zero and gives no axis to compare, so the
        // frame is skipped. The first real axis becomes the reference.
        if (math::SqrMagnitude(axis) == 0) continue;
        if (math::SqrMagnitude(firstAxis) == 0) firstAxis = axis;
        // The axis flips its sign when the swing changes side, hence the absolute value. 0.99
        // allows about 8° between the axes.
        EXPECT_GT(std::abs(glm::dot(axis, firstAxis)), 0.99f) << "frame " << i;
    }
}

TEST_F(TweenTest, ValueTweenFeedsItsCallback) {
    // Starts outside the tween's range of 1 to 0, so a callback that never ran cannot pass for a
    // result.
    float alpha = -1;
    Tweens::Value(1, 0, 1, [&](float value) { alpha = value; }).SetEase(Ease::Linear);
    world.StepFrame(0.25);
    EXPECT_FLOAT_EQ(alpha, 0.75f);
    world.StepSeconds(1);
    EXPECT_FLOAT_EQ(alpha, 0);
}

}  // namespace
