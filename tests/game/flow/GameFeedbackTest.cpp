#include "game/play/GameFeedback.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace {

// A hit-pause slows game time for a moment of real time and gives it back; it leaves alone game
// time that something else holds (an ad stops it at 0), and a World without the game's feedback.
TEST(GameFeedbackTest, AHitPauseSlowsGameTimeForAMomentOfRealTimeUnlessTimeIsAlreadyHeld) {
    testing_support::TestWorld test;
    test.Create("Feedback")->AddComponent<GameFeedback>();
    GameFeedback::HitPause(test.world());
    EXPECT_EQ(engine::Time::timeScale(), GameFeedback::hitPauseScale);
    test.StepFrame(GameFeedback::hitPauseSeconds / 2);
    EXPECT_EQ(engine::Time::timeScale(), GameFeedback::hitPauseScale) << "still within the pause";
    test.StepFrame(GameFeedback::hitPauseSeconds);
    EXPECT_EQ(engine::Time::timeScale(), 1) << "given back after its real time";

    engine::Time::setTimeScale(0);  // a full-screen ad shows
    GameFeedback::HitPause(test.world());
    test.StepFrame(1);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the ad's stop is kept";

    engine::Time::setTimeScale(1);
    GameFeedback::HitPause(test.world());
    engine::Time::setTimeScale(0);  // an ad opens during the pause: it owns the time scale then
    test.StepFrame(1);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    engine::Time::setTimeScale(1);
}

TEST(GameFeedbackTest, AWorldWithoutTheGamesFeedbackHasNoHitPause) {
    testing_support::TestWorld test;
    GameFeedback::HitPause(test.world());
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
