/*
 * Assembles the world that the player tests run in. The order matters: types are registered before
 * the prefab is loaded, and the player exists before the first step.
 */
#include "tests/game/player/PlayerWorld.h"

#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/World.h"
#include "engine/ui/Joystick.h"
#include "game/player/FastClickDetector.h"
#include "game/player/PlayerTypes.h"

PlayerWorld::PlayerWorld(bool play) {
    RegisterPlayerTypes();
    // With this tag the detector treats a tap on the stick as not over the interface.
    _scene.screen().joystick->gameObject().setTag(FastClickDetector::IGNORE_TAG);
    test().Create("FastClickDetector")->AddComponent<FastClickDetector>();  // taps for the player's attack
    auto shipped = engine::Resources::Load<engine::Template>("Prefabs/Player");
    EXPECT_TRUE(shipped);
    if (shipped) _scene.SpawnPlayer(*shipped, kArena);
    EXPECT_TRUE(test().world().Find<Player>());
    EXPECT_EQ(log().CountLevel(engine::LogLevel::Error), 0) << "the shipped player's template";
    // Lets the state machine run a frame before play is asked for; with `play` false the world is
    // left here.
    Step();
    if (!play) return;
    game().setState(States::Playing);
    Step();
    EXPECT_EQ(game().state(), States::Playing);
}

// Searches the world at each call, so a player must exist.
Player& PlayerWorld::player() const { return *_scene.world().Find<Player>(); }
