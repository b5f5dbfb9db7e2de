/*
 * Checks two things about spawning: a new player releases a stick that was already held, and a
 * player template without an umbrella is reported once but can still be played.
 */
#include <gtest/gtest.h>

#include "engine/content/TemplateReader.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "game/flow/Game.h"
#include "game/flow/MenuGame.h"
#include "game/flow/PlayerSpawner.h"
#include "game/player/Player.h"
#include "tests/game/PlayWorld.h"

TEST(PlayerTest, ANewPlayerLetsGoOfAStickHeldOverFromBefore) {
    PlayWorld app;
    app.HoldJoystick({1, 0});
    app.Step();
    engine::Joystick& stick = app.joystick();
    // Unless the hold had reached the stick, the checks after the spawn would pass for nothing.
    ASSERT_TRUE(stick.isHeld());
    app.spawner().SpawnPlayer();
    EXPECT_FALSE(stick.isHeld());
    EXPECT_EQ(stick.Direction(), engine::Vector2(0, 0));
}

TEST(PlayerTest, APlayerTemplateWithoutAnUmbrellaIsAnErrorWhenReadAndTheGameGoesOn) {
    PlayWorld app;
    auto bare = engine::TemplateReader::ReadTemplate("Prefabs/BarePlayer", "Prefabs/BarePlayer.json", R"({
      "name": "BarePlayer", "components": [{"type": "Rigidbody"}, {"type": "CapsuleCollider"}, {"type": "Player"},
                                           {"type": "PlayerMovement"}, {"type": "PlayerAttack"}]
    })");
    ASSERT_NE(bare, nullptr);
    PlayerSpawner& spawner = app.spawner();
    spawner.playerPrefab = bare;
    // Two spawns from one template must still leave a single error, which ties it to reading and
    // not to spawning.
    for (int spawn = 0; spawn < 2; ++spawn) {
        spawner.SpawnPlayer();
        app.Step(2);
    }
    // Components count from zero, so 2 is the Player entry.
    EXPECT_EQ(app.log().Count("Content error in Prefabs/BarePlayer.json at /components/2: the player has no Umbrella"), 1);
    // The tap and the run exercise a player with no umbrella.
    app.Tap({300, 900});
    app.HoldJoystick({0, 1});
    app.Step(3);
    EXPECT_GT(app.body().velocity().z, 1.0f);  // it still runs
    EXPECT_EQ(app.game().state(), States::Playing);
}
