/*
 * Checks the two gates a served configuration passes: Merged filters the answer against the
 * previous copy and gives the text to keep, and Apply checks that text again before it changes a
 * VNConfig. Both work field by field, so one bad field doesn't cost the others. InForce writes the
 * resulting settings back as JSON, which lets a test compare them all at once.
 */
#include "framework/core/VNRemoteConfig.h"

#include <gtest/gtest.h>

#include "framework/core/VNConfig.h"
#include "tests/support/TestWorld.h"

using namespace Varnel::Pubkit;
using testing_support::LogCapture;

// Each field by the record's rules: a good one is kept, a bad one dropped and named, and the
// previous copy's value of a dropped field stays.
TEST(VNRemoteConfig, EachServedFieldIsKeptOrDroppedByTheRecordsRules) {
    // A previous value is used only for a field that was served but bad. An interval of -1 after
    // 25 gives 25, while a string "30" with no previous copy gives {}.
    struct Case {
        const char* served;
        const char* previous;
        const char* kept;       ///< "" when the answer is not used at all
        const char* dropped;    ///< the field a log line names, or nullptr
    } cases[] = {
        {R"({"InterstitialInterval":30})", "", R"({"InterstitialInterval":30})", nullptr},
        {R"({"InterstitialInterval":0})", "", R"({"InterstitialInterval":0})", nullptr},
        {R"({"InterstitialInterval":-1})", R"({"InterstitialInterval":25})", R"({"InterstitialInterval":25})", "InterstitialInterval"},
        {R"({"InterstitialInterval":"30"})", "", "{}", "InterstitialInterval"},
        {R"({"InterstitialInterval":1e9})", "", "{}", "InterstitialInterval"},
        {R"({"ABVersion":2.5})", "", "{}", "ABVersion"},
        {R"({"ABVersion":3,"ABSamples":["fast"," slow "]})", "", R"({"ABSamples":["fast"," slow "],"ABVersion":3})", nullptr},
        {R"({"ABSamples":["fast",""]})", R"({"ABSamples":["a"]})", R"({"ABSamples":["a"]})", "ABSamples"},
        {R"({"ABSamples":["control"]})", "", "{}", "ABSamples"},
        {R"({"ABSamples":"fast"})", "", "{}", "ABSamples"},
        {R"({"RateBoxShow":1})", "", "{}", "RateBoxShow"},
        {R"({"activeLogs":8})", "", "{}", "activeLogs"},
        {R"({"activeLogs":6,"ABDebugLog":false})", "", R"({"ABDebugLog":false,"activeLogs":6})", nullptr},
        {R"({"AdsSdkKey":"x"})", "", "{}", "AdsSdkKey"},
        // A field no longer served goes back to the shipped value.
        {R"({})", R"({"RateBoxShow":true})", "{}", nullptr},
        {"not json", R"({"RateBoxShow":true})", "", nullptr},
        {"[1,2]", R"({"RateBoxShow":true})", "", nullptr},
        {R"({"RateBoxShow":true})", "garbage", R"({"RateBoxShow":true})", nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Compares text, so key order counts. The merged keys come out sorted: ABVersion served
        // before ABSamples is kept after it.
        EXPECT_EQ(VNRemoteConfig::Merged(c.served, c.previous), c.kept) << c.served;
        // For a good row any line about a served field counts, so a drop that was not expected
        // fails the test too.
        int named = c.dropped ? log.Count(std::string("[Pubkit][CONFIG]remote configuration: served field ") + c.dropped + " dropped: ")
                              : log.Count("served field");
        EXPECT_EQ(named, c.dropped ? 1 : 0) << c.served;
    }
}

TEST(VNRemoteConfig, AKeptCopyIsCheckedAgainWhenItIsApplied) {
    VNConfig config;
    LogCapture log;
    // Nine fields go in and eight are applied, since gameVnId is not one that a remote copy may
    // set.
    EXPECT_EQ(VNRemoteConfig::Apply(R"({"InterstitialInterval":31.5,"ABVersion":4,"ABSamples":["fast"],"RateBoxShow":true,
        "rewardedResetDelay":true,"BannerDisplayOnInit":false,"activeLogs":2,"ABDebugLog":false,"gameVnId":"other"})",
                                    config),
              8);
    EXPECT_EQ(log.Count("kept field gameVnId dropped"), 1);
    // The order here is InForce's own and not that of the input. The value 31.5 is exact in a
    // float, so it prints unchanged.
    EXPECT_EQ(VNRemoteConfig::InForce(config),
              R"({"InterstitialInterval":31.5,"rewardedResetDelay":true,"BannerDisplayOnInit":false,"ABVersion":4,)"
              R"("ABSamples":["fast"],"RateBoxShow":true,"activeLogs":2,"ABDebugLog":false})");
    EXPECT_EQ(config.gameVnId, "");

    VNConfig shipped;
    // Text that can't be parsed and a field of the wrong type both apply nothing, so the interval
    // keeps its shipped value of 20.
    EXPECT_EQ(VNRemoteConfig::Apply("{not json", shipped), 0);
    EXPECT_EQ(VNRemoteConfig::Apply(R"({"InterstitialInterval":"soon"})", shipped), 0);
    EXPECT_EQ(shipped.InterstitialInterval, 20.0f);
}
