/*
 * Checks the ring of walls that PlayerBorders keeps round the player. In each direction it probes
 * outwards for ground and stands the wall at the last distance reached before the ground ends, or
 * at the first distance if there is none. Probes start at 0.6 and are 0.14 apart, up to 1.86. The
 * cases lay out ground, step some frames so the ring is placed, then measure the walls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/Game.h"
#include "game/player/Player.h"
#include "game/player/PlayerBorders.h"
#include "tests/game/PlayWorld.h"

using engine::Vector3;

namespace {

// The lookup is dereferenced unchecked, so the current player must carry the component.
PlayerBorders& Borders(PlayWorld& app) { return *app.player().GetComponentInChildren<PlayerBorders>(); }

float WallDistance(PlayWorld& app, int wall) {
    // Height is left out below, so only the distance along the ground counts.
    Vector3 offset = Borders(app)._borders[wall]->position() - Borders(app).transform().position();
    return engine::math::Magnitude(Vector3(offset.x, 0, offset.z));
}

// A player standing still on the arena, its ring placed after the frame.
void Settle(PlayWorld& app) {
    app.PlacePlayer();
    app.Step(10);
}

}  // namespace

TEST(PlayerBordersTest, OnWideFlatGroundEveryWallStandsAtTheLastProbeFacingThePlayer) {
    PlayWorld app;
    app.Ground();
    Settle(app);
    PlayerBorders& borders = Borders(app);
    ASSERT_EQ(borders._borders.size(), 8u);
    Vector3 centre = borders.transform().position();
    for (int i = 0; i < 8; ++i) {
        engine::Transform& wall = *borders._borders[i];
        // Wall i stands 45 * i degrees from +Z towards +X. Wall 2 is at 90 degrees, direction (1,
        // 0, 0), and wall 6 is opposite it, which is why other cases use these two as east and
        // west.
        float radians = static_cast<float>(45 * i) * 3.14159265f / 180;
        Vector3 direction(std::sin(radians), 0, std::cos(radians));
        // 1.86 is 0.6 + 9 * 0.14, the tenth probe.
        EXPECT_NEAR(WallDistance(app, i), 1.86f, 1e-3f) << "wall " << i;
        EXPECT_NEAR(glm::dot(wall.forward(), -direction), 1.0f, 1e-4f) << "wall " << i;
        EXPECT_NEAR(wall.position().y, centre.y, 1e-4f);
        EXPECT_EQ(wall.localScale(), Vector3(1, 0.5f, 0.1f));
        EXPECT_EQ(wall.gameObject().layer(), engine::LayerMask::NameToLayer("PlayerBorders"));
        EXPECT_TRUE(wall.gameObject().activeInHierarchy());
    }
}

TEST(PlayerBordersTest, OverAGapEveryWallStandsAtTheFirstProbe) {
    PlayWorld app;
    app.PlacePlayer(Vector3(0, 1, 0));
    app.Step();
    // No ground was made, so every direction falls back to 0.6.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(WallDistance(app, i), 0.6f, 1e-3f) << "wall " << i;
}

TEST(PlayerBordersTest, AtALedgeBetweenTwoProbesTheWallStandsAtTheInnerOne) {
    PlayWorld app;
    // Ground to the west, ending 1.09 east of the player: between the probes at 1.02 and 1.16.
    app.Box("Ground", Vector3(-10 + 1.09f / 2, -0.5f, 0), Vector3(20 + 1.09f, 1, 20));
    Settle(app);
    EXPECT_NEAR(WallDistance(app, 2), 1.02f, 1e-3f);  // east
    EXPECT_NEAR(WallDistance(app, 6), 1.86f, 1e-3f);  // west
}

TEST(PlayerBordersTest, TriggersThePlayerAndTheWallsAreNoGround) {
    PlayWorld app;
    // The probe at 0.88 is still on this ground and the one at 1.02 is past its edge. The two
    // boxes below continue from x = 1 to 5 and from -1 to -5, so if either counted as ground its
    // wall would move out to 1.86.
    app.Ground(Vector3(2, 1, 2));  // ends 1 unit out
    // A kill volume and an enemy-layer box beyond the ground's edge.
    app.Box("Trigger", Vector3(3, -0.5f, 0), Vector3(4, 1, 20), "Trigger")->GetComponent<engine::Collider>()->setIsTrigger(true);
    app.Box("Decoy", Vector3(-3, -0.5f, 0), Vector3(4, 1, 20), "PlayerBorders");
    Settle(app);
    EXPECT_NEAR(WallDistance(app, 2), 0.88f, 1e-3f);
    EXPECT_NEAR(WallDistance(app, 6), 0.88f, 1e-3f);
}

TEST(PlayerBordersTest, HeldAgainstALedgeThePlayerDoesNotFallOff) {
    PlayWorld app;
    app.Ground(Vector3(6, 1, 6));
    Settle(app);
    // The stick points mostly east and a little north, so the player meets the edge at x = 3 at a
    // slant.
    app.HoldJoystick({1, 0.3f});
    app.StepSeconds(5);
    Vector3 offset = app.PlayerOffset();
    EXPECT_GT(offset.x, 1.5f);  // it ran up to the edge
    EXPECT_LT(offset.x, 3.0f);  // and stopped there
    EXPECT_NEAR(offset.y, 0.0f, 0.05f);
}

TEST(PlayerBordersTest, RingShapesFollowTheCountAndTheProbeCount) {
    PlayWorld app;
    app.Ground();
    engine::GameObject* holder = app.test().Create("Holder");
    // The fields are set while the holder is inactive, so the ring is built from them on
    // activation.
    holder->SetActive(false);
    holder->transform().setPosition(PlayWorld::kArena);
    auto* borders = holder->AddComponent<PlayerBorders>();
    borders->_count = 7;
    borders->_testsCount = 0;
    borders->_bordersLayer = engine::LayerMask::NameToLayer("PlayerBorders");
    holder->SetActive(true);
    app.Step();
    ASSERT_EQ(borders->_borders.size(), 7u);
    const Vector3 centre = holder->transform().position();
    auto angleOf = [&](int i) {
        Vector3 offset = borders->_borders[i]->position() - centre;
        return std::atan2(offset.x, offset.z) * 180 / 3.14159265f;
    };
    // 360 / 7 is 51.43, but the walls are a whole 51 degrees apart. Six steps reach 306, which
    // leaves 54 for the last gap.
    EXPECT_NEAR(angleOf(1) - angleOf(0), 51.0f, 1e-2f);
    // atan2 gives wall 6 as -54; adding 360 makes it 306 before the gap is taken.
    EXPECT_NEAR(360 - std::fmod(angleOf(6) + 360, 360.0f), 54.0f, 1e-2f);  // the wider last gap
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(engine::math::Magnitude(borders->_borders[i]->position() - centre), 0.6f, 1e-4f);  // no probing
}

TEST(PlayerBordersTest, EachPlayerOwnsItsRingAndTakesItAlong) {
    PlayWorld app;
    auto rings = [&] {
        int count = 0;
        for (const auto& root : app.test().world().roots())
            if (root->name() == PlayerBorders::PARENT_NAME && !root->isDestroyPending()) ++count;
        return count;
    };
    EXPECT_EQ(rings(), 1);
    Borders(app).setEnabled(false);
    EXPECT_FALSE(app.test().world().Find(PlayerBorders::PARENT_NAME));  // hidden with the behaviour
    Borders(app).setEnabled(true);
    app.player().Hit(nullptr, 10);  // dies: replaced by a ragdoll
    app.Step();
    EXPECT_EQ(rings(), 0);
    app.game().setState(States::Home);  // a new map, a new player
    app.Step(2);
    EXPECT_EQ(rings(), 1);
}
