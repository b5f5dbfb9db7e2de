/*
 * Checks how a group starts its animators one after another. Each test builds the group inactive,
 * sets its delays, adds objects with animators and then activates it. The first frame collects the
 * animators and holds them back; stepping game time then brings them in, one per delay. The tests
 * measure the starting times, the case of an animator on the group's own object, and a group
 * hidden part of the way through.
 */
#include "game/level/OffsetAnimation.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

TEST(OffsetAnimationTest, StartsEachAnimatorInTurnAfterTheStartDelay) {
    testing_support::TestWorld test;
    engine::GameObject* row = test.Create("Row");
    // Inactive while it is built, so that the delays and children are in place when the group
    // starts.
    row->SetActive(false);
    auto* offset = row->AddComponent<OffsetAnimation>();
    offset->startDelay = 1;
    offset->delay = 0.5f;
    std::vector<engine::GameObject*> dancers;
    for (const char* name : {"A", "B", "C"}) {
        dancers.push_back(test.Create(name, row));
        dancers.back()->AddComponent<engine::Animator>();
    }
    engine::GameObject* resting = test.Create("Resting", row);
    resting->AddComponent<engine::Animator>();
    // Inactive before the group starts, so it is not collected and must still be hidden at the
    // end.
    resting->SetActive(false);
    row->SetActive(true);

    test.StepFrame();  // the first frame hides them all
    ASSERT_EQ(offset->controllers.size(), 3u) << "active animators only";
    for (engine::GameObject* dancer : dancers) {
        EXPECT_FALSE(dancer->activeSelf());
        EXPECT_FALSE(dancer->GetComponent<engine::Animator>()->enabled());
    }

    // -1 marks a dancer not yet started; the first frame that finds it both shown and enabled
    // fixes its time, and later frames leave it alone.
    std::vector<double> started(3, -1);
    double firstFrame = engine::Time::time();
    // Runs past the last start, due about 2 s after the first frame.
    while (engine::Time::time() < 3) {
        test.StepFrame();
        for (size_t i = 0; i < 3; ++i)
            if (started[i] < 0 && dancers[i]->activeSelf() && dancers[i]->GetComponent<engine::Animator>()->enabled())
                started[i] = engine::Time::time() - firstFrame;
    }
    const double frame = testing_support::TestWorld::kFrame;
    // The starts are due at startDelay + i * delay: 1, 1.5 and 2 s after the first frame.
    EXPECT_NEAR(started[0], 1.0, 1.5 * frame);
    EXPECT_NEAR(started[1], 1.5, 1.5 * frame);
    EXPECT_NEAR(started[2], 2.0, 1.5 * frame);
    EXPECT_FALSE(resting->activeSelf());
}

// An animator on the group's own object takes its turn first, and the group stays shown: hiding
// the group's own object would hide every child and end the staggered start.
TEST(OffsetAnimationTest, AnAnimatorOnTheGroupsOwnObjectTakesItsTurnWithoutHidingTheGroup) {
    testing_support::TestWorld test;
    engine::GameObject* row = test.Create("Row");
    row->SetActive(false);
    auto* own = row->AddComponent<engine::Animator>();
    auto* offset = row->AddComponent<OffsetAnimation>();
    offset->startDelay = 0.5f;
    offset->delay = 0.5f;
    engine::GameObject* child = test.Create("Child", row);
    auto* childAnimator = child->AddComponent<engine::Animator>();
    row->SetActive(true);

    test.StepFrame();
    ASSERT_EQ(offset->controllers.size(), 2u);
    EXPECT_TRUE(row->activeSelf());
    EXPECT_FALSE(own->enabled());
    EXPECT_FALSE(child->activeSelf());
    // At 0.6 s the first turn (0.5 s) has passed and the second (1.0 s) has not; the next step, to
    // 1.1 s, passes that as well.
    test.StepSeconds(0.6);
    EXPECT_TRUE(own->enabled());
    EXPECT_FALSE(child->activeSelf());
    test.StepSeconds(0.5);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_TRUE(childAnimator->enabled());
}

// Hidden halfway through its staggered start, the group goes on with the rest when shown again:
// the routine that brought them back ended with the hiding.
TEST(OffsetAnimationTest, AGroupHiddenHalfwayStartsTheRestWhenShownAgain) {
    testing_support::TestWorld test;
    engine::GameObject* row = test.Create("Row");
    row->SetActive(false);
    auto* offset = row->AddComponent<OffsetAnimation>();
    offset->startDelay = 0.5f;
    offset->delay = 0.5f;
    std::vector<engine::GameObject*> dancers;
    for (const char* name : {"A", "B", "C"}) {
        dancers.push_back(test.Create(name, row));
        dancers.back()->AddComponent<engine::Animator>();
    }
    row->SetActive(true);
    test.StepFrame();
    // A was due at 0.5 s and B is due at 1.0 s, so 0.7 s falls between them.
    test.StepSeconds(0.7);
    ASSERT_TRUE(dancers[0]->activeSelf());
    ASSERT_FALSE(dancers[1]->activeSelf());
    row->SetActive(false);
    // Longer than the rest of the sequence would have taken, so B still being hidden afterwards
    // shows that the time spent hidden does not count.
    test.StepSeconds(2);
    row->SetActive(true);
    // The wait begins anew at 0.5 s: 0.4 s is too short, 0.6 s brings B, and 1.1 s brings C.
    test.StepSeconds(0.4);
    EXPECT_FALSE(dancers[1]->activeSelf()) << "a full wait first";
    test.StepSeconds(0.2);
    EXPECT_TRUE(dancers[1]->activeSelf());
    test.StepSeconds(0.5);
    EXPECT_TRUE(dancers[2]->activeSelf());
    EXPECT_TRUE(dancers[2]->GetComponent<engine::Animator>()->enabled());
}
