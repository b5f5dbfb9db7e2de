/*
 * Checks that SetScale draws a random height and then a random scale within the authored limits.
 * The test repeats the same draws from the same seed and compares the results, so the number and
 * order of draws are part of what is fixed.
 */
#include "game/level/BuildingRandomSetter.h"

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "tests/game/level/LevelObjects.h"

using level_testing::Build;

TEST(BuildingRandomSetterTest, DrawsTheWorldHeightThenEachScaleAxisInOrder) {
    testing_support::TestWorld test;
    engine::GameObject* street = test.Create("Street");
    // The parent sits at height 5, so a height wrongly applied as local would end up 5 too high.
    street->transform().setPosition(engine::Vector3(0, 5, 0));
    auto* building = Build<BuildingRandomSetter>(test, "Building", [](BuildingRandomSetter& setter) {
        setter.minHeight = -2;
        setter.maxHeight = 1;
        setter.minScale = engine::Vector3(1, 4, 2);
        setter.maxScale = engine::Vector3(3, 9, 2.5f);
    }, street);
    building->transform().setLocalPosition(engine::Vector3(7, 0, -3));

    engine::Random::InitState(11);
    float height = engine::Random::Range(-2.0f, 1.0f);
    engine::Vector3 scale;
    scale.x = engine::Random::Range(1.0f, 3.0f);
    scale.y = engine::Random::Range(4.0f, 9.0f);
    scale.z = engine::Random::Range(2.0f, 2.5f);
    // Rewinds the generator to the seed used above, so SetScale receives the very numbers just
    // drawn.
    engine::Random::InitState(11);
    building->SetScale();

    engine::Vector3 position = building->transform().position();
    EXPECT_NEAR(position.y, height, 1e-5f) << "a world height, whatever the parent's";
    EXPECT_NEAR(position.x, 7, 1e-5f);
    EXPECT_NEAR(position.z, -3, 1e-5f);
    EXPECT_EQ(building->transform().localScale(), scale);
}
