/*
 * Flips a Lever, either by passing a body through its trigger or by calling SwitchState, and
 * checks its state, its two lamps and the angle of its handle. Swing goes through physics and so
 * tests what may set the lever off; SwitchState leaves physics out for the tests of the motion.
 * The handle rests at -30 degrees when off and at 30 when on, and swings between the two over
 * several frames.
 */
#include "game/level/Lever.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/UmbrellaSword.h"
#include "tests/game/level/LevelObjects.h"

using level_testing::Build;
using testing_support::TestWorld;

namespace {

class LeverTest : public ::testing::Test {
protected:
    LeverTest() {
        engine::RegisterPhysicsTypes();
        handle = test.Create("Handle");
        // The off position, the mirror of the leverAngle of 30 set below.
        handle->transform().setLocalEulerAngles(engine::Vector3(-30, 0, 0));
        green = test.Create("Green");
        green->SetActive(false);
        red = test.Create("Red");
        // The trigger box is added inside the setup, so it is already there when the Lever wakes.
        lever = Build<Lever>(test, "Lever", [&](Lever& built) {
            built.gameObject().AddComponent<engine::BoxCollider>()->setIsTrigger(true);
            built.lever = handle;
            built.leverAngle = 30;
            built.green = green;
            built.red = red;
        });
        sword = Blade("Sword", true);
        stick = Blade("Stick", false);
    }

    // Both blades get the same kinematic body and trigger capsule, so UmbrellaSword is the only
    // thing that tells the sword from the stick.
    engine::GameObject* Blade(const std::string& name, bool isSword) {
        engine::GameObject* blade = test.Create(name);
        blade->transform().setPosition(kAway);
        blade->AddComponent<engine::Rigidbody>()->setIsKinematic(true);
        blade->AddComponent<engine::CapsuleCollider>()->setIsTrigger(true);
        if (isSword) blade->AddComponent<UmbrellaSword>();
        return blade;
    }
    /// Passes a blade through the lever's trigger and back out.
    void Swing(engine::GameObject* blade) {
        // Frames are stepped at both places: physics has to see the blade inside and then outside
        // again, or the next Swing would not count as a new entry.
        blade->transform().setPosition(engine::Vector3(0, 0, 0));
        test.StepFrames(2);
        blade->transform().setPosition(kAway);
        test.StepFrames(2);
    }
    float HandleAngle() const {
        // Euler angles may come back as 0 to 360; DeltaAngle makes them signed, so 330 reads as
        // -30.
        return engine::math::DeltaAngle(0, engine::math::EulerAngles(handle->transform().localRotation()).x);
    }

    static inline const engine::Vector3 kAway{10, 0, 0};
    TestWorld test;
    engine::GameObject *handle, *green, *red, *sword, *stick;
    Lever* lever = nullptr;
};

TEST_F(LeverTest, EveryEntryOfTheBladeFlipsItAndOtherCollidersLeaveItAlone) {
    int raised = 0;
    // Adds 1 for a flip to on and 10 for a flip to off, so 11 means exactly one of each.
    lever->OnStateChange.Add([&](bool state) { raised += state ? 1 : 10; });
    Swing(stick);
    EXPECT_FALSE(lever->state());
    Swing(sword);
    EXPECT_TRUE(lever->state());
    Swing(sword);
    EXPECT_FALSE(lever->state());
    EXPECT_EQ(raised, 11) << "one raise per flip, with the new state";
}

TEST_F(LeverTest, TheHandleOvershootsThenSettlesAndTheLampsShowTheState) {
    lever->SwitchState();
    EXPECT_TRUE(green->activeSelf());
    EXPECT_FALSE(red->activeSelf());
    float highest = -90;
    for (int frame = 0; frame < 40; ++frame) {
        test.StepFrame();
        highest = std::max(highest, HandleAngle());
    }
    EXPECT_GT(highest, 30.5f) << "a back-out ease overshoots";
    EXPECT_NEAR(HandleAngle(), 30, 1e-3f);

    lever->SwitchState();
    test.StepSeconds(0.6);
    EXPECT_NEAR(HandleAngle(), -30, 1e-3f);
    EXPECT_FALSE(green->activeSelf());
    EXPECT_TRUE(red->activeSelf());
}

TEST_F(LeverTest, AFlipDuringASwingStartsTheNewSwingFromWhereTheHandleIs) {
    lever->SwitchState();
    test.StepSeconds(0.1);
    float midSwing = HandleAngle();
    // Makes sure the handle is truly between its ends, or the checks below would say nothing about
    // a swing cut short.
    ASSERT_GT(midSwing, -25.0f);
    ASSERT_LT(midSwing, 25.0f);
    lever->SwitchState();
    test.StepFrame();
    EXPECT_LT(HandleAngle(), midSwing) << "already on its way back";
    EXPECT_GT(HandleAngle(), midSwing - 8) << "no jump to the far end";
    // Long enough for both swings to end; if the first still ran, it would draw the handle to 30.
    test.StepSeconds(0.6);
    EXPECT_NEAR(HandleAngle(), -30, 1e-3f) << "the first swing no longer pulls";
}

}  // namespace
