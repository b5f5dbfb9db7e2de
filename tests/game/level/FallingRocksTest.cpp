/*
 * Times a rock's cycle of waiting, falling and landing by watching when its object is shown and
 * hidden. The fixture builds a spot with a rock, a ground marker and a particle burst, and
 * NextChange steps frames up to the next switch. From there the tests check the landing burst, the
 * growth and speed of the fall, the marker's turn, and that the growth tween ends with the spot.
 * The last one reads a template whose rock is not a direct child.
 */
#include "game/level/FallingRocks.h"

#include <gtest/gtest.h>

#include "game/assembly/ModuleTypes.h"
#include "engine/anim/Tweens.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReader.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "tests/game/level/LevelObjects.h"

using level_testing::Build;
using testing_support::TestWorld;

namespace {

class FallingRocksTest : public ::testing::Test {
protected:
    FallingRocksTest() {
        engine::GameObject* root = test.Create("Spot");
        // Kept inactive until the fields are filled, because activation is what starts the
        // component and it needs its references and delays by then.
        root->SetActive(false);
        meteor = test.Create("Meteor", root);
        impact = test.Create("Impact", root);
        burst = test.Create("Burst", root)->AddComponent<engine::ParticleSystem>();
        rocks = root->AddComponent<FallingRocks>();
        rocks->meteor = meteor;
        rocks->impact = impact;
        rocks->groundRockHitVFX = burst;
        rocks->respawnDelay = 2;
        rocks->fallDelay = 1;
        rocks->height = 10;
        root->SetActive(true);
    }

    /// Steps frames until the rock's shown state changes; answers the game time it did.
    double NextChange(double limit = 10) {
        bool shown = meteor->activeSelf();
        while (meteor->activeSelf() == shown && engine::Time::time() < limit) test.StepFrame();
        return engine::Time::time();
    }

    TestWorld test;
    engine::GameObject* meteor = nullptr;
    engine::GameObject* impact = nullptr;
    engine::ParticleSystem* burst = nullptr;
    FallingRocks* rocks = nullptr;
};

constexpr double kFrame = TestWorld::kFrame;

TEST_F(FallingRocksTest, ShownAfterTheRespawnDelayLandsAfterTheFallAndComesBack) {
    EXPECT_FALSE(meteor->activeSelf()) << "hidden from creation";
    // With a respawn delay of 2 and a fall of 1 the changes are due at 2 (shown), 2 + 1 = 3
    // (landed), 3 + 2 = 5 and 5 + 1 = 6. The tolerance allows for time moving in whole frames.
    EXPECT_NEAR(NextChange(), 2.0, 1.5 * kFrame);
    EXPECT_NEAR(NextChange(), 3.0, 1.5 * kFrame);
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_NEAR(NextChange(), 5.0, 1.5 * kFrame);
    EXPECT_NEAR(NextChange(), 6.0, 1.5 * kFrame);
}

TEST_F(FallingRocksTest, TheRockGrowsFromNothingWhileItFallsAtConstantSpeed) {
    NextChange();
    engine::Transform& rock = meteor->transform();
    EXPECT_NEAR(rock.localScale().x, 0, 0.1f) << "zero size when shown";
    float shownAt = static_cast<float>(engine::Time::time());
    test.StepSeconds(0.15);
    float midway = rock.localScale().y;
    EXPECT_GT(midway, 0.3f);
    EXPECT_LT(midway, 0.7f);
    // About 0.35 s after being shown the rock is at full size, well before the 1 s fall ends.
    test.StepSeconds(0.2);
    EXPECT_EQ(rock.localScale(), engine::Vector3(1, 1, 1));
    // The added frame counts the one in which the rock was shown, as it has already fallen for
    // that long. At 10 units per second, 0.35 s of falling takes 3.5 off the starting height of
    // 10.
    float fallen = static_cast<float>(engine::Time::time()) - shownAt + static_cast<float>(kFrame);
    EXPECT_NEAR(rock.localPosition().y, 10 - 10 * fallen, 0.05f) << "height / fallDelay units per second";
    EXPECT_FLOAT_EQ(rock.localPosition().x, 0);
}

TEST_F(FallingRocksTest, TheMarkerTurnsAboutItsOwnForwardAxisOnly) {
    // A turn about the forward axis leaves that axis where it was, so forward stays at z = 1 while
    // the rotation differs from identity.
    engine::Vector3 forward = impact->transform().forward();
    EXPECT_NEAR(forward.z, 1, 1e-5f);
    EXPECT_GT(engine::math::Angle(impact->transform().localRotation(), engine::math::Identity()), 1)
        << "a random turn (the generator is seeded the same in every test)";
}

TEST_F(FallingRocksTest, DestroyingTheSpotStopsTheGrowth) {
    NextChange();
    // Proves that the growth is running; without it the zero below would show nothing.
    ASSERT_EQ(engine::Tweens::activeCount(), 1u);
    engine::Destroy(&rocks->gameObject());
    test.StepFrame();
    EXPECT_EQ(engine::Tweens::activeCount(), 0u);
}

TEST(FallingRocksContentTest, ARockThatCannotFallIsAContentErrorAtItsField) {
    RegisterModuleTypes();
    testing_support::LogCapture log;
    auto spot = engine::TemplateReader::ReadTemplate("Prefabs/Spot", "Prefabs/Spot.json", R"({
        "components": [{"type": "FallingRocks", "meteor": {"ref": "Holder/Rock"}, "fallDelay": 1}],
        "children": [{"name": "Holder", "children": [{"name": "Rock"}]}]})");
    // The content error is logged, yet a template is still returned.
    ASSERT_TRUE(spot);
    EXPECT_EQ(log.Count("Prefabs/Spot.json at /components/0/meteor: the rock must be a direct child"), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

}  // namespace
