/*
 * Exercises a target that loses health with each hit and switches to a fallen state when none is
 * left. The first tests build one by hand from a pole, a disc and a burst template, call Hit
 * directly, and read back the state, the health, the shown marks and the particle systems in the
 * world. The last test places the shipped prefab in front of a laser beam and lets frames pass, so
 * the damage arrives through the beam over time and not through calls made by the test.
 */
#include "game/level/Target.h"

#include <gtest/gtest.h>

#include "engine/anim/Tweens.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/LineRenderer.h"
#include "game/assembly/ModuleTypes.h"
#include "game/combat/Tevra_Laser.h"
#include "tests/game/combat/ShooterFixture.h"
#include "tests/game/level/LevelObjects.h"

using level_testing::Build;
using testing_support::TestWorld;

namespace {

class TargetTest : public ::testing::Test {
protected:
    TargetTest() { engine::RegisterRenderTypes(); }

    // The disc hangs under the pole and gets a position away from the origin, so a burst spawned
    // at a default place would be told apart from one spawned where the disc was. The template is
    // kept in the fixture as well as handed to the target. No hit marks are assigned, so tests
    // built on this also cover a target without pips.
    Target* MakeTarget(float health) {
        engine::GameObject* pole = test.Create("Pole");
        engine::GameObject* disc = test.Create("Disc", pole);
        disc->transform().setPosition(engine::Vector3(1, 2, 3));
        burst = std::make_shared<engine::Template>("Prefabs/Burst", std::make_unique<engine::GameObject>("Burst"));
        burst->root().AddComponent<engine::ParticleSystem>();
        return Build<Target>(test, "Target", [&](Target& target) {
            target._health = health;
            target.pole = pole;
            target.target = disc;
            target.targetHitVFXPrefab = burst;
        });
    }
    // Counts by component across the whole world. The tests expect 1 after one fall, so the
    // particle system on the template's own root must not be among those found.
    size_t Bursts() { return test.world().FindObjectsOfType<engine::ParticleSystem>().size(); }

    TestWorld test;
    std::shared_ptr<engine::Template> burst;
};

TEST_F(TargetTest, FallsAtTheHitThatSpendsItsHealthAndNeverAgain) {
    // Health 3 under hits of 1 goes 3, 2, 1, 0: the first two leave the state off and the disc
    // shown, and the third switches it.
    Target* target = MakeTarget(3);
    int switches = 0;
    target->OnStateChange.Add([&](bool) { ++switches; });
    target->Hit(nullptr, 1);
    target->Hit(nullptr, 1);
    EXPECT_FALSE(target->state());
    EXPECT_TRUE(target->target->activeSelf());
    target->Hit(nullptr, 1);
    EXPECT_TRUE(target->state());
    EXPECT_FALSE(target->target->activeSelf()) << "the disc is hidden";
    ASSERT_EQ(Bursts(), 1u);
    engine::ParticleSystem* spawned = test.world().FindObjectsOfType<engine::ParticleSystem>().front();
    EXPECT_EQ(spawned->transform().position(), engine::Vector3(1, 2, 3)) << "where the disc was";

    // Hits on a fallen target must change nothing: no second state event, no second burst, and a
    // health that stays at 0 even though the last hit asks for 5.
    target->Hit(nullptr, 1);
    target->Hit(nullptr, 5);
    EXPECT_EQ(switches, 1);
    EXPECT_TRUE(target->state()) << "on for good";
    EXPECT_FLOAT_EQ(target->health(), 0);
    EXPECT_EQ(Bursts(), 1u);
}

TEST_F(TargetTest, ThePoleShakesBrieflyAndComesBackToRest) {
    Target* target = MakeTarget(1);
    // Taken before the hit, so the checks measure the angle from this pose and don't assume that
    // the pole rests unrotated.
    engine::Quaternion rest = target->pole->transform().localRotation();
    target->Hit(nullptr, 1);
    // The shake is sampled at 0.07 s, when the pole must be off its rest by more than a degree,
    // and again at 0.17 s in all, when it must be back. The single hit also fells this target of
    // health 1, so the shake has to play through the fall.
    test.StepSeconds(0.07);
    EXPECT_GT(engine::math::Angle(target->pole->transform().localRotation(), rest), 1.0f);
    test.StepSeconds(0.1);
    EXPECT_LT(engine::math::Angle(target->pole->transform().localRotation(), rest), 1e-3f);
    // A finished shake must leave no tween behind that would go on writing the rotation.
    EXPECT_EQ(engine::Tweens::activeCount(), 0u);
}

// A target that takes several hits counts them down on its pips; a one-hit target shows none.
TEST_F(TargetTest, ItsPipsCountTheHitsStillNeeded) {
    struct Case {
        float health;
        std::vector<int> shownAfterEachHit;  // pips shown at the start, then after each hit
    };
    for (const Case& c : {Case{3, {3, 2, 1, 0}}, Case{1, {0, 0}}}) {
        engine::GameObject* marks = test.Create("Marks");
        // Five marks are more than either case needs, so with health 3 the two surplus ones must
        // be hidden from the start.
        for (int i = 0; i < 5; ++i) test.Create("Mark", marks);
        Target* target = nullptr;
        {
            engine::GameObject* pole = test.Create("Pole");
            target = Build<Target>(test, "Target", [&](Target& built) {
                built._health = c.health;
                built.pole = pole;
                built.target = test.Create("Disc", pole);
                built.hitMarks = marks;
            });
        }
        auto shown = [&] {
            int count = 0;
            // Adds up the marks whose own active flag is set; each true counts as 1.
            for (size_t i = 0; i < marks->transform().childCount(); ++i) count += marks->transform().GetChild(i)->gameObject().activeSelf();
            return count;
        };
        EXPECT_EQ(shown(), c.shownAfterEachHit[0]) << "health " << c.health;
        // Starts at 1 because entry 0 is the count before any hit. For health 3 the entries 3, 2,
        // 1, 0 therefore mean three hits.
        for (size_t hit = 1; hit < c.shownAfterEachHit.size(); ++hit) {
            target->Hit(nullptr, 1);
            EXPECT_EQ(shown(), c.shownAfterEachHit[hit]) << "health " << c.health << ", after hit " << hit;
        }
    }
}

TEST_F(TargetTest, AnAuthoredHealthOfZeroCannotBeHit) {
    // With nothing to spend, a hit must not count as the one that brings the health to zero: the
    // target stays up and its state stays off.
    Target* target = MakeTarget(0);
    target->Hit(nullptr, 1);
    EXPECT_FALSE(target->state());
    EXPECT_TRUE(target->target->activeSelf());
    EXPECT_FLOAT_EQ(target->health(), 0);
}

// The shipped target in play, under a beam built like the laser gun's. The shooters' World knows
// combat's types; the target is the level kit's.
class TargetInPlayTest : public ShooterFixture {
protected:
    TargetInPlayTest() { RegisterModuleTypes(); }
};

TEST_F(TargetInPlayTest, ABeamOfOneASecondFellsATargetOfHealthOneAfterOneSecond) {
    // The target stands at z 24 and the beam starts at z 20 pointing along +z. A length of 10
    // reaches z 30, so the target is well within it.
    engine::GameObject* placed = Spawn("Prefabs/Target", engine::Vector3(0, 0, 24), 180);
    ASSERT_TRUE(placed);
    auto* target = placed->GetComponent<::Target>();
    engine::GameObject* beamObject = app.test().world().CreateGameObject("Beam", &map());
    beamObject->transform().setPosition(engine::Vector3(0, 1.2f, 20));
    beamObject->transform().setForward(engine::Vector3(0, 0, 1));
    beamObject->AddComponent<engine::LineRenderer>()->setEnabled(false);
    engine::GameObject* effect = app.test().world().CreateGameObject("HitEffect", beamObject);
    effect->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
    auto* beam = beamObject->AddComponent<Tevra_Laser>();
    beam->HitEffect = effect;
    beam->MaxLength = 10;

    Seconds(0.9);
    EXPECT_FALSE(target->state());
    // At one point of damage a second, 0.9 s leaves 0.1 of the health of 1. The tolerance is two
    // frames at 60 per second, for a beam that starts or lands a little late.
    EXPECT_NEAR(target->health(), 0.1f, 2.0f / 60);
    // Brings the total to 1.05 s, just past the second needed, so a beam that is slightly too weak
    // would still leave the target standing.
    Seconds(0.15);
    EXPECT_TRUE(target->state()) << "down after a second of beam";
    EXPECT_FALSE(target->target->activeSelf());
}

}  // namespace
