#include "tests/game/combat/CombatWorld.h"

#include <gtest/gtest.h>

#include "engine/content/Template.h"

CombatWorld::CombatWorld(bool play) {
    auto body = PlayerStandIn::Template();
    EXPECT_TRUE(body);
    engine::GameObject* spawned = body ? _scene.SpawnPlayer(*body, kArena) : nullptr;
    _player = spawned ? spawned->GetComponent<PlayerStandIn>() : nullptr;
    EXPECT_TRUE(_player);
    EXPECT_EQ(log().CountLevel(engine::LogLevel::Error), 0) << "the stand-in player's template";
    Step();
    if (!play) return;
    game().setState(States::Playing);
    Step();
}
