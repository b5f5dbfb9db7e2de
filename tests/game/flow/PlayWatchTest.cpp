/*
 * Runs a state machine through lists of states and checks what a PlayWatch bound to it reports.
 * Watcher binds in its Awake and records the states it is told, while BareGame supplies the World
 * and the Game. The tests compare the playing flag and that record after the changes, then cover a
 * World with no Game and an owner destroyed before a change.
 */
#include "game/play/PlayWatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "game/flow/Game.h"
#include "tests/support/TestWorld.h"

namespace {

class Watcher : public engine::Behaviour {
public:
    PlayWatch play;
    std::vector<States> told;
    void Awake() override {
        play.Bind(gameObject().world()->Find<Game>(), *this, [this](States state) { told.push_back(state); });
    }
};

// A bare World with a state machine and nothing else: no scene, no framework, no map.
struct BareGame {
    testing_support::LogCapture log;  // the state machine finds no map to build at Home
    testing_support::TestWorld test;
    // Must follow test, since members initialise in declaration order and this one creates its
    // object in that World.
    Game& game = *test.Create("Game")->AddComponent<Game>();
};

}  // namespace

TEST(PlayWatchTest, FollowsTheStateMachineFromTheStateItFindsAtBinding) {
    struct Case {
        States bindAt;
        std::vector<States> then;
        // Read with the same index as then, so both lists need the same length.
        std::vector<bool> playing;  // after each change
    };
    const Case cases[] = {
        {States::None, {States::Home, States::Playing, States::Win, States::Home}, {false, true, false, false}},
        {States::Playing, {States::Lose, States::Home, States::Playing}, {false, false, true}},
    };
    for (const Case& c : cases) {
        BareGame world;
        // Set before the watcher exists: the starting state shows in playing() but is not among
        // the states told.
        world.game.setState(c.bindAt);
        auto* watcher = world.test.Create("Watcher")->AddComponent<Watcher>();
        EXPECT_EQ(watcher->play.playing(), c.bindAt == States::Playing);
        for (size_t i = 0; i < c.then.size(); ++i) {
            world.game.setState(c.then[i]);
            EXPECT_EQ(watcher->play.playing(), c.playing[i]) << "after change " << i;
        }
        EXPECT_EQ(watcher->told, c.then);
    }
}

TEST(PlayWatchTest, WithoutAGameTheLevelIsNeverInPlayAndADestroyedOwnerIsNoLongerTold) {
    testing_support::TestWorld bare;
    auto* alone = bare.Create("Watcher")->AddComponent<Watcher>();
    EXPECT_FALSE(alone->play.playing());

    BareGame world;
    auto* gone = world.test.Create("Gone")->AddComponent<Watcher>();
    world.test.world().DestroyImmediate(&gone->gameObject());
    world.game.setState(States::Playing);  // must not reach the freed watcher
    EXPECT_EQ(world.game.state(), States::Playing);
}
