/*
 * Checks how a player is given an A/B sample and how long that sample lasts. Samples() turns a
 * version, a sample list and a forced sample into options for a FrameworkObject. The tests then
 * call OnTestKnown, which reports the running test and triggers the draw or keeps the stored
 * sample. GetSample reads the stored value and GetPlayerSample the one in force, and the two
 * differ when a sample is forced. The draw uses the engine's shared random generator, so a test
 * that needs one outcome must seed it right before OnTestKnown.
 */
#include "framework/core/ABTestingManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Random.h"
#include "tests/support/FrameworkObject.h"

using namespace Varnel::Pubkit;
using testing_support::FrameworkObject;

namespace {

FrameworkObject::Options Samples(int version, std::vector<std::string> samples, std::string forced = "",
                                 bool developer = true) {
    return {.simulation = {developer ? "app.developerBuild=true" : "app.developerBuild=false"},
            .configure = [=](VNConfig& config) {
                // The lambda captures by copy because it runs after Samples has returned, when
                // references to its parameters would dangle.
                config.ABVersion = version;
                config.ABSamples = samples;
                config.ABForcedSample = forced;
            }};
}

// A seed whose first draw of the shared generator falls in [low, high).
uint32_t SeedDrawing(float low, float high) {
    // Tries seeds from 1 upwards until one fits, so an interval the generator can't hit would loop
    // without end. The search leaves the generator one draw past the seed it found, which is why
    // the caller must pass the result to InitState again.
    for (uint32_t seed = 1;; ++seed) {
        engine::Random::InitState(seed);
        float r = engine::Random::value();
        if (r >= low && r < high) return seed;
    }
}

}  // namespace

TEST(ABTestingManagerTest, SamplesShareTheUnitIntervalControlFirstAndTheDrawIsStored) {
    FrameworkObject app(Samples(1, {"a", " b ", "c"}));
    EXPECT_EQ(app.ab->GetABSamples(), (std::vector<std::string>{"1-control", "1-a", "1-b", "1-c"}));
    // Control and the three samples get equal shares, 1 / 4 = 0.25. A float holds that value
    // exactly, so a plain equality check works.
    EXPECT_EQ(app.ab->GetABPercent(), 0.25f);
    EXPECT_EQ(app.ab->GetPlayerSample(), "");  // nothing is drawn before the test is known
    EXPECT_FALSE(app.ab->IsSample());
    // Control takes [0, 0.25) and "a" takes [0.25, 0.5), so a draw in the second range must give
    // "1-a".
    engine::Random::InitState(SeedDrawing(0.25f, 0.5f));
    app.ab->OnTestKnown(1, {"a", " b ", "c"});
    EXPECT_EQ(app.ab->GetPlayerSample(), "1-a");
    EXPECT_EQ(app.services->prefs().GetString("VN_PLAYER_SAMPLE1"), "1-a");
    // Callers ask by the bare name: the version prefix is left out and spaces around the name
    // don't matter.
    EXPECT_TRUE(app.ab->IsPlayerSample(" a "));
    EXPECT_TRUE(app.ab->IsPlayerSampleContains("a"));
    EXPECT_FALSE(app.ab->IsPlayerSample("b"));
}

TEST(ABTestingManagerTest, AStoredSampleIsKeptForTheLifeOfItsTestAndDrawnAgainForANewOne) {
    // A sample stored by an earlier run, then the version and samples of the test now reported,
    // and whether the stored sample must survive.
    struct Case {
        const char* stored;
        int version;
        std::vector<std::string> samples;
        bool kept;
    } cases[] = {
        {"1-a", 1, {"a", "b"}, true},
        {"1-a", 1, {"b", "a", "c"}, true},  // a sample added: the others stay where they are
        {"1-a", 2, {"a", "b"}, false},      // a new version
        {"1-a", 1, {"b"}, false},           // a sample the test no longer has
        {"", 1, {"a"}, false},              // drawn when no test ran: enrolled now
        {"1-a", 1, {}, false},              // the test ended
        {"", 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " under version " + std::to_string(c.version));
        FrameworkObject app(Samples(1, {"a", "b"}));
        app.ab->SetSample(std::string(c.stored));
        EXPECT_EQ(app.ab->GetPlayerSample(), c.stored);  // as stored until the test is known
        app.ab->OnTestKnown(c.version, c.samples);
        std::string now = app.ab->GetPlayerSample();
        // No seed is needed here, as no possible draw can repeat the stored value: version 2 gives
        // names starting with "2-", {"b"} gives "1-control" or "1-b", and an ended test gives an
        // empty name.
        if (c.kept) EXPECT_EQ(now, c.stored);
        else EXPECT_NE(now, c.stored);
        std::vector<std::string> names = app.ab->GetABSamples();
        // Without samples there is no control group either, so the list is empty and the player's
        // sample must be too.
        EXPECT_TRUE(names.empty() ? now.empty() : std::find(names.begin(), names.end(), now) != names.end()) << now;
        EXPECT_EQ(app.ab->GetSample(), now);
    }

    FrameworkObject empty(Samples(1, {}));
    empty.ab->OnTestKnown(1, {});
    EXPECT_TRUE(empty.ab->GetABSamples().empty());
    EXPECT_EQ(empty.ab->GetPlayerSample(), "");
    // An empty sample that was recorded still counts as having one. Only nullopt, set below, takes
    // the player back to having none.
    EXPECT_TRUE(empty.ab->IsSample());
    EXPECT_FALSE(empty.ab->IsPlayerSample("control"));
    empty.ab->SetSample(std::nullopt);
    EXPECT_FALSE(empty.ab->IsSample());
}

TEST(ABTestingManagerTest, TheAnswerForASampleHoldsForTheRun) {
    FrameworkObject app(Samples(3, {"fast"}));
    app.ab->SetSample(std::string("3-fast"));
    app.ab->OnTestKnown(3, {"fast"});
    // This question has to come before the stored sample changes, because it is the first answer
    // that must hold.
    EXPECT_TRUE(app.ab->IsPlayerSample("fast"));
    app.ab->SetSample(std::string("3-control"));
    // The stored sample is now control, yet the earlier answer stands, so game code that branches
    // on a sample doesn't switch sides in mid-run.
    EXPECT_TRUE(app.ab->IsPlayerSample("fast"));
    EXPECT_TRUE(app.ab->IsPlayerSample("  fast "));
}

TEST(ABTestingManagerTest, AForcedSampleCountsInDeveloperBuildsForTheRunOnly) {
    for (bool developer : {true, false}) {
        FrameworkObject app(Samples(1, {"a", "b"}, "b", developer));
        app.ab->SetSample(std::string("1-a"));
        app.ab->OnTestKnown(1, {"a", "b"});
        EXPECT_EQ(app.ab->GetPlayerSample(), developer ? "1-b" : "1-a");
        // Forcing "b" leaves the stored "1-a" alone, so the player is back in the old sample once
        // nothing is forced.
        EXPECT_EQ(app.ab->GetSample(), "1-a");
    }
}

TEST(ABTestingManagerTest, TheFirstFrameLogsTheSampleOnlyWhenAskedInADeveloperBuild) {
    for (bool developer : {true, false}) {
        FrameworkObject app(Samples(1, {}, "", developer));
        // The line is written during the first frame, so nothing can be counted before this step.
        app.test.StepFrame();
        EXPECT_EQ(app.log.Count("[AB Testing] : none (no A/B samples configured)"), developer ? 1 : 0);
    }
    FrameworkObject app(Samples(1, {"a", "b"}, "b", true));
    app.test.StepFrame();
    // OnTestKnown isn't called here: the forced sample is in force, with its version prefix,
    // before the test is known.
    EXPECT_EQ(app.log.Count("[AB Testing] : 1-b"), 1);
}
