/*
 * Checks the rotation, vector and smoothing helpers against hand-worked values, including their
 * limits: tiny vectors, steps past the target and a zero direction.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"

using namespace engine;

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {80, 190, 5}, {300, 45, 270}, {0, 359, 0}};
    for (const Vector3& degrees : cases) {
        Quaternion q = math::Euler(degrees);
        // Compares rotations, not angles, because different angle triples can describe the same
        // rotation.
        Quaternion back = math::Euler(math::EulerAngles(q));
        EXPECT_LT(math::Angle(q, back), 0.01f) << degrees.x << "," << degrees.y << "," << degrees.z;
    }
    // Yaw turns forward to the right; pitch turns it down.
    Vector3 yawed = math::Euler(0, 90, 0) * math::kForward;
    EXPECT_NEAR(yawed.x, 1, 1e-5f);
    Vector3 pitched = math::Euler(90, 0, 0) * math::kForward;
    EXPECT_NEAR(pitched.y, -1, 1e-5f);
}

TEST(MathTest, NormalizeUsesTheSmallMagnitudeRule) {
    // A length of 0.000009 gives exactly zero, while 0.00002 is still scaled up to length 1.
    EXPECT_EQ(math::Normalize(Vector3(0.000009f, 0, 0)), Vector3(0));
    EXPECT_NEAR(math::Magnitude(math::Normalize(Vector3(0.00002f, 0, 0))), 1.0f, 1e-5f);
}

TEST(MathTest, MoveTowardsAndSmoothDampNeverOvershoot) {
    EXPECT_EQ(math::MoveTowards(Vector3(0), Vector3(1, 0, 0), 5.0f), Vector3(1, 0, 0));
    EXPECT_NEAR(math::MoveTowards(Vector3(0), Vector3(10, 0, 0), 2.0f).x, 2.0f, 1e-6f);
    float velocity = 0, value = 0;
    // 200 steps of 0.02 cover 4 seconds, over 13 times the 0.3 smoothing time, so the value has
    // settled. The velocity carries over between calls.
    for (int i = 0; i < 200; ++i) {
        value = math::SmoothDamp(value, 1.0f, velocity, 0.3f, 0.02f);
        ASSERT_LE(value, 1.0f);
    }
    EXPECT_NEAR(value, 1.0f, 1e-3f);
}

TEST(MathTest, LookRotationFacesForwardWithUpKept) {
    Quaternion q = math::LookRotation({1, 0, 1});
    Vector3 forward = q * math::kForward;
    EXPECT_NEAR(forward.x, 0.7071f, 1e-4f);
    EXPECT_NEAR(forward.z, 0.7071f, 1e-4f);
    EXPECT_NEAR((q * math::kUp).y, 1, 1e-5f);
    EXPECT_EQ(math::LookRotation(Vector3(0)), math::Identity());
    EXPECT_NEAR(math::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-3f);
    // Takes the short way across the wrap: 20, not -340.
    EXPECT_NEAR(math::DeltaAngle(350, 10), 20.0f, 1e-4f);
}
