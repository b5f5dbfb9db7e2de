/*
 * Checks that ConstantRotation turns an object steadily about an axis given in its own space, at a
 * speed in degrees per second.
 */
#include "game/level/ConstantRotation.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

TEST(ConstantRotationTest, TurnsAQuarterTurnPerSecondAboutItsOwnUpAxis) {
    testing_support::TestWorld test;
    engine::GameObject* prop = test.Create("Prop");
    engine::Quaternion tilted = engine::math::Euler(0, 0, 90);  // its own up now lies along world -x
    prop->transform().setLocalRotation(tilted);
    prop->SetActive(false);
    auto* spin = prop->AddComponent<ConstantRotation>();
    spin->axis = engine::Vector3(0, 1, 0);
    spin->speed = 90;
    prop->SetActive(true);

    test.StepSeconds(1);
    // Multiplying the turn on the right applies it in the prop's own frame; on the left it would
    // turn about the world's up axis and give another result.
    engine::Quaternion expected = tilted * engine::math::AngleAxis(90, engine::Vector3(0, 1, 0));
    EXPECT_LT(engine::math::Angle(prop->transform().localRotation(), expected), 0.01f);
    EXPECT_NEAR(prop->transform().up().x, -1, 1e-4f) << "the up axis itself does not move";
}
