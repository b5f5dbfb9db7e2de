/*
 * Checks the life of a particle system: when it emits, when it still counts as playing, and what
 * happens once its last particle has died. Emitting and playing are separate states: a stopped
 * system can go on playing until its particles are gone. The tests set the fields, move game time
 * forward with the world's steps and compare both states and the particle count. Time is counted
 * in the fixture's world, so results follow from rates and lifetimes, not from how fast the test
 * runs.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    /// A trail: looping, 20 particles a second, each living half a second.
    ParticleSystem* AddTrail(GameObject* object) {
        // On an active object the system starts by itself, so callers need no Play. In steady
        // state about 20 * 0.5 = 10 particles are alive.
        auto* trail = object->AddComponent<ParticleSystem>();
        trail->rateOverTime = 20;
        trail->startLifetime = 0.5f;
        return trail;
    }

    TestWorld world;
};

TEST_F(ParticleSystemTest, StopModesEitherLetParticlesFinishOrClearThem) {
    struct Case {
        ParticleSystemStopBehavior behavior;
        bool playingRightAfter;
    };
    for (Case c : {Case{ParticleSystemStopBehavior::StopEmitting, true},
                   Case{ParticleSystemStopBehavior::StopEmittingAndClear, false}}) {
        ParticleSystem* trail = AddTrail(world.Create("Trail"));
        // One second is twice the lifetime, so the trail has reached its steady count of about 10
        // and the check for more than 5 has room to spare.
        world.StepSeconds(1);
        ASSERT_TRUE(trail->isPlaying());
        ASSERT_GT(trail->particleCount(), 5);

        trail->Stop(true, c.behavior);
        EXPECT_FALSE(trail->isEmitting());
        EXPECT_EQ(trail->isPlaying(), c.playingRightAfter);
        int left = trail->particleCount();
        world.StepSeconds(0.25);
        EXPECT_LE(trail->particleCount(), left) << "no new particles after a stop";
        // 0.25 + 0.3 = 0.55 seconds after the stop exceeds the lifetime of 0.5, so even a particle
        // born just before the stop has died.
        world.StepSeconds(0.3);
        EXPECT_FALSE(trail->isPlaying()) << "once the last particle has died";
        EXPECT_EQ(trail->particleCount(), 0);
    }
}

TEST_F(ParticleSystemTest, StopWithChildrenReachesTheSystemsBelowAndWithoutOnlyItself) {
    GameObject* sword = world.Create("Sword");
    ParticleSystem* trail = AddTrail(sword);
    ParticleSystem* sparks = AddTrail(world.Create("Sparks", sword));
    world.StepFrame();

    trail->Stop(false);
    EXPECT_FALSE(trail->isEmitting());
    EXPECT_TRUE(sparks->isEmitting());

    // Both systems must emit again first, or the stop that follows could not show that it reaches
    // the child.
    trail->Play(true);
    trail->Stop(true);
    EXPECT_FALSE(trail->isEmitting());
    EXPECT_FALSE(sparks->isEmitting());

    trail->Play(true);
    EXPECT_TRUE(trail->isEmitting());
    EXPECT_TRUE(sparks->isEmitting());
}

TEST_F(ParticleSystemTest, OneShotBurstRunsItsStopActionOnceItsParticlesAreGone) {
    for (auto action : {ParticleSystemStopAction::Destroy, ParticleSystemStopAction::Disable,
                        ParticleSystemStopAction::None}) {
        GameObject* object = world.Create("Burst");
        // The object is inactive while its fields are set, because activation starts the system at
        // once: the 12 particles are there before any frame has run.
        object->SetActive(false);
        auto* burst = object->AddComponent<ParticleSystem>();
        burst->looping = false;
        burst->duration = 0.5f;
        burst->rateOverTime = 0;
        burst->burstCount = 12;
        burst->startLifetime = 1;
        burst->stopAction = action;
        object->SetActive(true);  // plays on awake, as a spawned effect does
        // The reference turns false once the object is destroyed. After that the plain pointers
        // object and burst must not be used, which is why the checks below sit behind it.
        Ref<GameObject> alive(object);
        EXPECT_EQ(burst->particleCount(), 12);

        // Emission ends at 0.5 seconds, but the burst from time 0 lives for 1 second. At 0.9 it is
        // still playing, and at 0.9 + 0.2 = 1.1 its stop action has run.
        world.StepSeconds(0.9);
        ASSERT_TRUE(alive);
        EXPECT_TRUE(burst->isPlaying()) << "done emitting, but its particles still live";
        EXPECT_FALSE(burst->isEmitting());

        world.StepSeconds(0.2);
        EXPECT_EQ(static_cast<bool>(alive), action != ParticleSystemStopAction::Destroy);
        if (alive) {
            EXPECT_FALSE(burst->isPlaying());
            // Disable leaves the object in the world but inactive; None leaves it active with a
            // system that has ended.
            EXPECT_EQ(object->activeSelf(), action == ParticleSystemStopAction::None);
            world.world().Destroy(object);
        }
        world.StepFrame();
    }
}

TEST_F(ParticleSystemTest, PlayWhileFinishingStartsEmittingAgainAndKeepsItsParticles) {
    ParticleSystem* trail = AddTrail(world.Create("Trail"));
    world.StepSeconds(0.5);
    trail->Stop();
    int left = trail->particleCount();
    trail->Play();
    EXPECT_TRUE(trail->isEmitting());
    EXPECT_EQ(trail->particleCount(), left);
    // Playing again restarts the system's clock although the particles carry on.
    EXPECT_FLOAT_EQ(trail->time(), 0);
}

TEST_F(ParticleSystemTest, GameTimeSystemStandsStillAtTimeScaleZero) {
    ParticleSystem* trail = AddTrail(world.Create("Trail"));
    world.StepSeconds(0.5);
    trail->Stop();
    int left = trail->particleCount();
    Time::setTimeScale(0);
    // Two seconds would outlast the lifetime of 0.5 four times over, but at time scale 0 no
    // particle ages, so the stopped system stays in its finishing state.
    world.StepSeconds(2);
    EXPECT_EQ(trail->particleCount(), left);
    EXPECT_TRUE(trail->isPlaying());
}

TEST_F(ParticleSystemTest, HidingClearsAndShowingPlaysAgain) {
    GameObject* object = world.Create("Effect");
    ParticleSystem* trail = AddTrail(object);
    world.StepSeconds(0.5);
    // Deactivating clears at once, without a frame in between, unlike a stop that lets particles
    // finish.
    object->SetActive(false);
    EXPECT_FALSE(trail->isPlaying());
    EXPECT_EQ(trail->particleCount(), 0);
    object->SetActive(true);
    EXPECT_TRUE(trail->isEmitting());
}

}  // namespace
