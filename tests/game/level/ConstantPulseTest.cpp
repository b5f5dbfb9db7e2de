/*
 * Checks that ConstantPulse adds one sine offset to all three axes of the scale an object had when
 * it was activated.
 */
#include "game/level/ConstantPulse.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/game/level/LevelObjects.h"

using level_testing::Build;

TEST(ConstantPulseTest, SwellsEveryAxisTogetherAroundTheAuthoredScaleWithTheGivenPeriod) {
    testing_support::TestWorld test;
    engine::GameObject* crystal = test.Create("Crystal");
    crystal->transform().setLocalScale(engine::Vector3(1, 2, 3));
    crystal->SetActive(false);
    auto* pulse = crystal->AddComponent<ConstantPulse>();
    pulse->size = 0.2f;
    // The frequency is in radians per second, so pi gives a period of 2 s. The loop therefore
    // covers one full swing, with the peak of +0.2 near 0.5 s and the low of -0.2 near 1.5 s.
    pulse->frequency = static_cast<float>(M_PI);
    crystal->SetActive(true);

    float lowest = 10, highest = -10;
    while (engine::Time::time() < 2.0) {
        test.StepFrame();
        engine::Vector3 scale = crystal->transform().localScale();
        float offset = scale.x - 1;
        EXPECT_NEAR(scale.y - 2, offset, 1e-5f);
        EXPECT_NEAR(scale.z - 3, offset, 1e-5f);
        EXPECT_NEAR(offset, 0.2f * std::sin(engine::Time::time() * M_PI), 1e-4f);
        lowest = std::min(lowest, offset);
        highest = std::max(highest, offset);
    }
    EXPECT_NEAR(highest, 0.2f, 1e-3f);
    EXPECT_NEAR(lowest, -0.2f, 1e-3f);
}
