/*
 * Runs the shipped player in a small world and checks what the movement does to its rigidbody and
 * to the animator's run value. Stick input goes through the joystick and takes effect at a later
 * physics step, so tests step extra frames before reading velocities. Two run values are compared
 * throughout: the smoothed one kept by the movement and the one actually sent to the animator.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "game/combat/Umbrella.h"
#include "game/player/Player.h"
#include "game/player/PlayerBorders.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/player/PlayerWorld.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Leaves out the vertical part, so a falling player with no sideways motion has speed 0.
float HorizontalSpeed(const engine::Rigidbody& body) {
    Vector3 v = body.velocity();
    return engine::math::Magnitude(Vector3(v.x, 0, v.z));
}

// In the air the border ring closes round the player; these cases are about the movement alone.
void DropBorders(PlayerWorld& app) { app.player().GetComponentInChildren<PlayerBorders>()->setEnabled(false); }

// Reads the parameter back from the animator, which can differ from the movement's own smoothed
// value, as under an open glider in the air.
float SentRunValue(PlayerWorld& app) {
    return app.movement()._animator->GetFloat(PlayerMovement::MOVEMENT_SPEED);
}

}  // namespace

TEST(PlayerMovementTest, AnyDeflectionRunsAtFullSpeedAlongTheWorldAxes) {
    struct Case {
        Vector2 stick;
        Vector3 heading;
    };
    // Only the direction of the stick counts. (-0.3, -0.3) has length 0.424, and dividing by it
    // gives -0.707 on both axes, so the player runs at full speed along the diagonal.
    const Case cases[] = {
        {{0.2f, 0}, {1, 0, 0}},     // a little to the side
        {{0, 1}, {0, 0, 1}},        // to the rim, forward
        {{-0.3f, -0.3f}, {-0.70710678f, 0, -0.70710678f}},
    };
    for (const Case& item : cases) {
        PlayerWorld app;
        app.Ground();
        app.PlacePlayer();
        app.HoldJoystick(item.stick);
        app.Step(2);  // the move reaches the joystick after the first frame's physics step
        Vector3 v = app.body().velocity();
        EXPECT_NEAR(HorizontalSpeed(app.body()), app.player().movementSpeed, 1e-3f) << item.stick.x << "," << item.stick.y;
        EXPECT_NEAR(v.x / app.player().movementSpeed, item.heading.x, 1e-3f);
        EXPECT_NEAR(v.z / app.player().movementSpeed, item.heading.z, 1e-3f);
    }
}

TEST(PlayerMovementTest, ReleasingStopsInTheSameStepButTheFallAndTheTurnGoOn) {
    PlayerWorld app;
    DropBorders(app);
    app.PlacePlayer(Vector3(0, 20, 0));  // in the air: falling
    app.HoldJoystick({1, 0});
    // Long enough for the player to have begun turning from +Z to +X, yet too short to finish. The
    // two bounds on facingX below make sure of that, since the later check needs some turn left to
    // do.
    app.Step(8);
    app.ReleaseJoystick();
    app.Step();  // the release reaches the joystick after this frame's physics step
    ASSERT_EQ(app.movement()._joystick->Direction(), Vector2(0, 0));
    // The stick already reads zero while the body still runs, which proves that the next step is
    // the one that stops it.
    ASSERT_NEAR(HorizontalSpeed(app.body()), app.player().movementSpeed, 1e-3f);
    float facingX = app.player().transform().forward().x;
    ASSERT_GT(facingX, 0.2f);
    ASSERT_LT(facingX, 0.99f);
    app.Step();
    // Exactly zero, not nearly: the stop has no slowing down. The fall is checked separately
    // because clearing the whole velocity would pass this line too.
    EXPECT_EQ(HorizontalSpeed(app.body()), 0.0f);
    EXPECT_LT(app.body().velocity().y, -1.0f);
    EXPECT_GT(app.player().transform().forward().x, facingX);  // still turning towards +X
    EXPECT_EQ(app.movement()._targetForward, Vector3(1, 0, 0));
}

TEST(PlayerMovementTest, BeforeAnyInputThePlayerKeepsTheSpawnerFacing) {
    PlayerWorld app;
    app.Ground();
    app.PlacePlayer();
    // A yaw of 90 degrees turns forward from +Z to +X, a facing that differs from the default and
    // so shows if the movement overwrites it.
    app.player().transform().setRotation(engine::math::Euler(0, 90, 0));
    app.Step(10);
    // A zero target means that no heading has been given yet, and the movement must then leave the
    // rotation alone.
    EXPECT_EQ(app.movement()._targetForward, Vector3(0, 0, 0));
    EXPECT_NEAR(app.player().transform().forward().x, 1.0f, 1e-4f);
}

TEST(PlayerMovementTest, ShieldModeRunsAtTheShieldSpeedAndTheRunAnimationSettlesAtTheRatio) {
    PlayerWorld app;
    // A wide ground, so that three seconds of running do not carry the player over its edge.
    app.Ground(Vector3(200, 1, 200));
    app.PlacePlayer();
    app.player().umbrella->SwapUmbrellaMode(UmbrellaMode::Shield);
    app.HoldJoystick({0, 1});
    app.StepSeconds(3);
    EXPECT_NEAR(HorizontalSpeed(app.body()), app.player().movementSpeedShield, 1e-3f);
    // The run value is relative to normal running: 1 is full speed, and the shield gives its own
    // speed divided by the normal one. Three seconds let the smoothing settle on it.
    float ratio = app.player().movementSpeedShield / app.player().movementSpeed;
    EXPECT_NEAR(app.movement()._animatorMoveSpeed, ratio, 1e-3f);
    EXPECT_NEAR(SentRunValue(app), ratio, 1e-3f);
}

TEST(PlayerMovementTest, TheOpenGliderSendsNoRunWhileNothingIsUnderIt) {
    PlayerWorld app;
    app.Ground(Vector3(200, 1, 200));
    app.PlacePlayer();
    app.player().umbrella->SwapUmbrellaMode(UmbrellaMode::Glider);
    app.HoldJoystick({0, 1});
    app.StepSeconds(1);
    ASSERT_GT(app.movement()._animatorMoveSpeed, 0.9f);
    EXPECT_EQ(SentRunValue(app), app.movement()._animatorMoveSpeed);  // on the ground

    app.player().transform().setPosition(app.player().transform().position() + Vector3(0, 0.45f, 0));
    // Clears the velocity so that the player does not move noticeably from the raised place before
    // the ray is cast.
    app.body().setVelocity(Vector3(0, 0, 0));
    app.Step();  // 0.45 up: the ray from 0.2 above to 0.4 below finds nothing
    EXPECT_EQ(SentRunValue(app), 0.0f);
    EXPECT_GT(app.movement()._animatorMoveSpeed, 0.9f);  // the smoothed value goes on
    EXPECT_TRUE(app.movement()._animator->GetBool(PlayerMovement::GLIDER));
}

TEST(PlayerMovementTest, CanMoveFalseStopsAFallAtOnceAndThenLeavesTheBodyToPhysics) {
    PlayerWorld app;
    DropBorders(app);
    app.PlacePlayer(Vector3(0, 30, 0));
    app.HoldJoystick({1, 0});
    app.Step(10);
    ASSERT_LT(app.body().velocity().y, -1.0f);
    app.player().CanMove(false);
    // Checked before any step: the call itself clears the velocity, the vertical part included.
    EXPECT_EQ(app.body().velocity(), Vector3(0, 0, 0));
    EXPECT_EQ(SentRunValue(app), 0.0f);
    // The stick is still held over during these steps, so a horizontal speed of zero shows that
    // the input is ignored and not merely absent.
    app.Step(5);
    Vector3 v = app.body().velocity();
    EXPECT_EQ(HorizontalSpeed(app.body()), 0.0f);  // the stick no longer drives it
    EXPECT_LT(v.y, -0.5f);                          // gravity does
}

TEST(PlayerMovementTest, OutsidePlayTheStepTouchesNeitherBodyNorAnimator) {
    PlayerWorld app(false);  // Home
    DropBorders(app);
    app.Ground();
    app.PlacePlayer();
    // The speed of 2 and the run value of 0.7 are marks that the movement would overwrite if it
    // ran. One frame must leave both as they were.
    app.body().setVelocity(Vector3(2, 0, 0));
    app.movement()._animator->SetFloat(PlayerMovement::MOVEMENT_SPEED, 0.7f);
    app.Step();
    EXPECT_NEAR(app.body().velocity().x, 2.0f, 1e-3f);
    EXPECT_EQ(SentRunValue(app), 0.7f);
}
