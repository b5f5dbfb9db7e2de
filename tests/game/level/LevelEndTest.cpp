#include "game/level/LevelEnd.h"

#include <gtest/gtest.h>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Umbrella.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/player/Player.h"
#include "tests/game/PlayWorld.h"

using engine::Vector3;

namespace {

// The shipped goal on an arena of its own, the player walking into it with the shield up.
class LevelEndTest : public ::testing::Test {
protected:
    LevelEndTest() {
        play.Ground(Vector3(10, 1, 30));
        auto goal = engine::Resources::Load<engine::Template>("Prefabs/LevelEnd");
        EXPECT_TRUE(goal);
        engine::Instantiate(*goal, PlayWorld::kArena + kGoal, engine::math::Identity(), &play.game().map()->transform());
        play.PlacePlayer(Vector3(0, 0, 0));
        play.player().umbrella->SwapUmbrellaMode(UmbrellaMode::Shield);
    }
    /// Holds the stick forward until the player has entered the goal; answers the game time then.
    double WalkIn() {
        play.HoldJoystick(engine::Vector2(0, 1));
        for (int frame = 0; frame < 400 && play.player().umbrella->umbrellaMode() != UmbrellaMode::Sword; ++frame)
            play.Step();
        return engine::Time::time();
    }

    static inline const Vector3 kGoal{0, 0, 6};
    PlayWorld play;
};

TEST_F(LevelEndTest, TheGoalTakesControlFoldsTheSwordAndWinsSixTenthsOfASecondLater) {
    double entered = WalkIn();
    ASSERT_EQ(play.player().umbrella->umbrellaMode(), UmbrellaMode::Sword) << "the shield is folded at the entry";
    EXPECT_EQ(play.game().state(), States::Playing) << "no win at once";
    while (play.game().state() == States::Playing && engine::Time::time() < entered + 2) {
        play.Step();
        EXPECT_LT(play.PlayerOffset().z, kGoal.z + 0.05f) << "the held stick no longer moves the player";
    }
    EXPECT_EQ(play.game().state(), States::Win);
    EXPECT_NEAR(engine::Time::time() - entered, 0.6, 0.05);
    Vector3 offset = play.PlayerOffset();
    EXPECT_NEAR(offset.x, kGoal.x, 0.05f);
    EXPECT_NEAR(offset.z, kGoal.z, 0.05f);
    EXPECT_NEAR(play.player().transform().localEulerAngles().y, 180, 0.5f);
}

// Once the goal is reached the level is won: an enemy bullet and a kill volume's blow (the
// player's whole health) during the walk-in do nothing to the player.
TEST_F(LevelEndTest, NothingHurtsThePlayerDuringTheWalkInAndTheWinFollows) {
    double entered = WalkIn();
    play.StepSeconds(0.3);
    Player& player = play.player();
    auto bullet = engine::Resources::Load<engine::Template>("Prefabs/Bullet");
    ASSERT_TRUE(bullet);
    Vector3 at = player.transform().position() + Vector3(1.5f, 1, 0);
    engine::GameObject* shot = engine::Instantiate(*bullet, at, engine::math::Identity(), &play.game().map()->transform());
    shot->transform().setForward(Vector3(-1, 0, 0));
    engine::Ref<engine::GameObject> flying(shot);
    play.StepSeconds(0.2);
    EXPECT_FALSE(flying) << "the bullet reached the player and was spent";
    player.Hit(nullptr, player.health());
    while (play.game().state() == States::Playing && engine::Time::time() < entered + 2) play.Step();
    EXPECT_EQ(play.game().state(), States::Win);
    EXPECT_FALSE(player.isDead());
    EXPECT_FLOAT_EQ(player.health(), 1.0f);
}

TEST_F(LevelEndTest, EnteringAgainPullsThePlayerInAgainButWinsOnce) {
    WalkIn();
    play.StepSeconds(0.3);
    play.ReleaseJoystick();
    play.PlacePlayer(Vector3(0, 0, 2));  // out of the trigger, and straight back in
    play.Step(3);
    play.PlacePlayer(kGoal + Vector3(0, 0, -0.5f));
    play.StepSeconds(1.5);
    EXPECT_EQ(play.game().state(), States::Win);
    EXPECT_EQ(play.data().GetLevel(), 2) << "one win, one level more";
    EXPECT_NEAR(play.PlayerOffset().z, kGoal.z, 0.05f) << "the second entry drew the player in too";
}

TEST_F(LevelEndTest, OnlyThePlayerSetsItOff) {
    engine::GameObject* crate = play.Box("Crate", kGoal + Vector3(0, 1, 0), Vector3(0.5f, 0.5f, 0.5f), "Default");
    crate->AddComponent<engine::Rigidbody>();
    play.StepSeconds(1);
    EXPECT_EQ(play.game().state(), States::Playing);
    EXPECT_EQ(play.player().umbrella->umbrellaMode(), UmbrellaMode::Shield);
}

// Between two levels the player of the level left still stands where it won while the next map's
// goal starts: when that map is the same, its goal must not pull in and win for the new player.
TEST_F(LevelEndTest, APlayerThatIsNoLongerThePlayerSetsNothingOff) {
    auto template_ = engine::Resources::Load<engine::Template>("Prefabs/Player");
    ASSERT_TRUE(template_);
    Player* registered = VNBehaviour::PLAYER->get();
    engine::Instantiate(*template_, PlayWorld::kArena + kGoal, engine::math::Identity(), &play.game().map()->transform());
    registered->gameObject().world()->Provide<Player>(*registered);
    play.StepSeconds(1);
    EXPECT_EQ(play.game().state(), States::Playing);
    EXPECT_EQ(play.player().umbrella->umbrellaMode(), UmbrellaMode::Shield);
}

}  // namespace
