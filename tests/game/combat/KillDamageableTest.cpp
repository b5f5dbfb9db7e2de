/*
 * Checks the volumes that kill the player on touch: the arming delay, the need for a fresh entry,
 * solid volumes, and a falling rock that meets a resting body. The tests build a small arena, let
 * the volume arm, then drive the player into it with the joystick or drop the rock, and ask Dead()
 * for the outcome.
 */
#include <gtest/gtest.h>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/DeadRagdoll.h"
#include "game/combat/KillDamageable.h"
#include "game/flow/Game.h"
#include "game/player/Player.h"
#include "tests/game/PlayWorld.h"

using engine::Vector3;

namespace {

// A kill zone from the kit, 2 × 2 × 2, its centre at `offset` from the arena's centre.
KillDamageable& Zone(PlayWorld&, const Vector3& offset) {
    auto kit = engine::Resources::Load<engine::Template>("Prefabs/KillZone");
    engine::GameObject* zone = engine::Instantiate(*kit, PlayWorld::kArena + offset, engine::math::Identity());
    zone->transform().setLocalScale(Vector3(2, 2, 2));
    return *zone->GetComponent<KillDamageable>();
}

// The player's handle may already be empty once it has been removed, so it is tested first;
// app.player() is reached only while there is one.
bool Dead(PlayWorld& app) { return !VNBehaviour::PLAYER.get() || app.player().isDead(); }

}  // namespace

TEST(KillDamageableTest, ATouchKillsWhateverTheHealthAndLeavesAnUnlaunchedRagdoll) {
    PlayWorld app;
    app.Ground();
    app.PlacePlayer();
    app.player().setHealth(100);
    Zone(app, Vector3(0, 0, 3));
    app.StepSeconds(0.6);  // armed
    app.HoldJoystick({0, 1});
    app.StepSeconds(1);
    ASSERT_TRUE(Dead(app));
    DeadRagdoll* ragdoll = app.test().world().FindObjectOfType<DeadRagdoll>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_LT(engine::math::Magnitude(ragdoll->rigidbodies()[0]->velocity()), 3.0f);  // it falls, nothing flings it
}

TEST(KillDamageableTest, ForItsFirstHalfSecondItKillsNothingAndOnlyANewEntryCountsAfter) {
    PlayWorld app;
    app.Ground();
    app.PlacePlayer();
    KillDamageable& zone = Zone(app, Vector3(0, 0.5f, 0));  // around the player already
    EXPECT_TRUE(zone.cancel);
    // The two waits straddle the half second: at 0.4 s the volume must still be inert, at 1.0 s it
    // must be armed.
    app.StepSeconds(0.4);
    EXPECT_TRUE(zone.cancel);
    app.StepSeconds(0.6);
    EXPECT_FALSE(zone.cancel);
    EXPECT_FALSE(Dead(app));  // still inside since before it was armed
    app.HoldJoystick({0, 1});
    app.StepSeconds(0.6);  // out of it
    app.ReleaseJoystick();
    app.Step();
    // Guards the last step: a death on the way out would make the final check pass without a new
    // entry.
    ASSERT_FALSE(Dead(app));
    app.HoldJoystick({0, -1});
    app.StepSeconds(0.6);  // and back in
    EXPECT_TRUE(Dead(app));
}

TEST(KillDamageableTest, AVolumeSwitchedOffBeforeItIsArmedStaysInert) {
    PlayWorld app;
    KillDamageable& zone = Zone(app, Vector3(0, 0, 3));
    zone.gameObject().SetActive(false);
    // Twice the arming time goes by while the object is inactive, and another second after it is
    // switched on again; neither arms it.
    app.StepSeconds(1);
    zone.gameObject().SetActive(true);
    app.StepSeconds(1);
    EXPECT_TRUE(zone.cancel);
}

TEST(KillDamageableTest, ASolidVolumeKillsOnContactWhenAskedTo) {
    struct Case {
        bool killOnCollision;
        bool kills;
    };
    for (Case item : {Case{true, true}, Case{false, false}}) {
        // A fresh world for each case, since the first one ends with a dead player.
        PlayWorld app;
        app.Ground();
        app.PlacePlayer();
        engine::GameObject* wall = app.Box("Spikes", Vector3(0, 1, 2), Vector3(4, 2, 0.5f));
        auto* zone = wall->AddComponent<KillDamageable>();
        zone->killOnCollision = item.killOnCollision;
        app.StepSeconds(0.6);
        app.HoldJoystick({0, 1});
        app.StepSeconds(1);
        EXPECT_EQ(Dead(app), item.kills) << item.killOnCollision;
    }
}

// A player who has not touched the stick for seconds rests, and its body sleeps: a falling rock
// must kill it all the same, and the level is lost a second later.
TEST(KillDamageableTest, AFallingRockKillsAPlayerStandingStill) {
    PlayWorld app;
    app.Ground();
    app.PlacePlayer();
    app.StepSeconds(4);
    // Without a sleeping body the test would not cover the case it is meant for.
    ASSERT_TRUE(app.body().IsSleeping());
    auto rocks = engine::Resources::Load<engine::Template>("Prefabs/FallingRocks");
    ASSERT_TRUE(rocks);
    engine::Instantiate(*rocks, app.player().transform().position(), engine::math::Identity());
    // -1 means not yet seen. Each time is recorded once, and the loop stops as soon as the loss is
    // noted or after 400 steps.
    double died = -1, lost = -1;
    for (int step = 0; step < 400 && lost < 0; ++step) {
        app.Step();
        double now = app.test().world().time().time;
        if (died < 0 && Dead(app)) died = now;
        if (app.game().state() == States::Lose) lost = now;
    }
    ASSERT_GT(died, 0) << "the rock passed through the resting player";
    EXPECT_NEAR(lost - died, 1.0, 0.03);
}
