/*
 * Takes AdMediation through loading, showing, closing and rewarding, with delays and outcomes
 * fixed by "ads." settings, and checks which notifications come out and in what order. A test
 * calls Make to build the services, usually Initialise to bring the SDK up, and then steps frames,
 * since notifications are delivered only while a frame runs. The journal records them as they go,
 * and Notified and Sequence read the order back from it. Handlers must be added after Make,
 * because it replaces the services and the AdMediation inside them.
 */
#include "platform/ads/AdMediation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/platform/LogCapture.h"
#include "tests/platform/ServicesFixture.h"

namespace platform {
namespace {

using testing::LogCapture;
using ::testing::ElementsAre;

const std::string kSdkKey = "k3y-0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789-abcdefghij";

class AdMediationTest : public testing::ServicesTest {
protected:
    // Fetched anew on each call, because a reference kept across a second Make would point into
    // destroyed services.
    AdMediation& ads() { return services->ads(); }
    // Needs Make first. One second is stepped, so a configured start-up delay has to be shorter
    // than that. A failed ASSERT here leaves only this helper, and the calling test carries on.
    void Initialise() {
        ads().SetSdkKey(kSdkKey);
        ads().SetUserId("device-1");
        ads().InitializeSdk();
        Step(1);
        ASSERT_TRUE(ads().IsInitialized());
    }
    // Every notification with its ad unit, as "name:unit", in delivery order.
    std::vector<std::string> Sequence() const {
        std::vector<std::string> out;
        for (const auto& entry : services->journal().entries())
            if (entry.kind == "notify") out.push_back(entry.name + ":" + entry.arg("adUnitId") + ":" + entry.arg("network"));
        return out;
    }
};

TEST_F(AdMediationTest, InitialisationAnswersWithTheConfiguredConsentStateAndCountry) {
    Make({"ads.consentDialogState=1", "ads.countryCode=FR", "ads.initLatency=0.5"});
    std::vector<SdkConfiguration> answers;
    ads().OnSdkInitializedEvent.Add([&](const SdkConfiguration& configuration) { answers.push_back(configuration); });
    ads().SetSdkKey(kSdkKey);
    ads().InitializeSdk();
    EXPECT_EQ(ads().GetSdkConfiguration().countryCode, "");
    // 0.4 seconds is 24 frames, short of the 0.5 delay. The 12 frames stepped next bring the total
    // to 0.6 and past it.
    Step(0.4);
    EXPECT_TRUE(answers.empty());
    Step(0.2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].consentDialogState, ConsentDialogState::Applies);
    EXPECT_EQ(answers[0].countryCode, "FR");
    EXPECT_EQ(ads().GetSdkConfiguration().countryCode, "FR");
}

TEST_F(AdMediationTest, TheSdkKeyNeverAppearsInTheLogOrTheJournal) {
    Make();
    std::string path = services->dataDir() + "/journal.jsonl";
    // The file is opened before the key is set, so that call is among the lines searched.
    services->journal().OpenFile(path);
    LogCapture log;
    ads().SetVerboseLogging(true);
    ads().SetSdkKey(kSdkKey);
    ads().InitializeSdk();
    Step(1);
    ads().LoadInterstitial("inter");
    Step(1);
    // Lines still held in memory must reach the file before it is read back.
    services->journal().Flush();
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    // The call has to be in the text, or the missing key below would prove nothing.
    EXPECT_NE(text.str().find("SetSdkKey"), std::string::npos);
    // Searching for the first 20 characters also catches a key that was written cut short.
    EXPECT_EQ(text.str().find(kSdkKey.substr(0, 20)), std::string::npos);
    EXPECT_FALSE(log.entries.empty());
    for (const auto& entry : log.entries) EXPECT_EQ(entry.message.find(kSdkKey.substr(0, 20)), std::string::npos);
}

TEST_F(AdMediationTest, AnInterstitialLoadsShowsAndClosesInOrder) {
    Make({"ads.loadLatency=0.5", "ads.displayDuration=2", "ads.revenue.interstitial=0.0125"});
    Initialise();
    std::vector<double> revenues;
    ads().Interstitial.OnAdRevenuePaidEvent.Add(
        [&](const std::string&, const AdInfo& info) { revenues.push_back(info.revenue); });
    ads().LoadInterstitial("inter");
    EXPECT_FALSE(ads().IsInterstitialReady("inter"));
    Step(0.6);
    EXPECT_TRUE(ads().IsInterstitialReady("inter"));
    // Readiness is kept per kind of ad: the loaded interstitial does not count as a rewarded ad of
    // the same unit.
    EXPECT_FALSE(ads().IsRewardedAdReady("inter"));

    ads().ShowInterstitial("inter");
    // Showing uses the ad up at once, before any frame has displayed it.
    EXPECT_FALSE(ads().IsInterstitialReady("inter"));
    ASSERT_TRUE(ads().screenAd());
    Step(1);
    EXPECT_TRUE(ads().screenAd()->displayed);
    // With the second already stepped this makes 2.1, past the display time of 2.
    Step(1.1);
    EXPECT_FALSE(ads().screenAd());
    EXPECT_FALSE(ads().IsInterstitialReady("inter"));
    EXPECT_THAT(Notified(), ElementsAre("OnSdkInitializedEvent", "OnAdLoadedEvent", "OnAdDisplayedEvent",
                                        "OnAdRevenuePaidEvent", "OnAdHiddenEvent"));
    EXPECT_THAT(revenues, ElementsAre(0.0125));
}

TEST_F(AdMediationTest, NotificationsArriveOnlyDuringAFrame) {
    Make({"ads.loadLatency=0"});
    Initialise();
    int loaded = 0;
    ads().Interstitial.OnAdLoadedEvent.Add([&](const std::string&, const AdInfo&) { ++loaded; });
    ads().LoadInterstitial("inter");
    // Even with no delay the handler is not called from inside LoadInterstitial; it waits for the
    // next frame.
    EXPECT_EQ(loaded, 0);
    Frame();
    EXPECT_EQ(loaded, 1);
}

TEST_F(AdMediationTest, ACloseAskedForBeforeDisplayStillFollowsDisplayed) {
    // A negative duration keeps the ad up until it is closed, so the hidden notification can only
    // come from CloseAd.
    Make({"ads.displayDuration=-1", "ads.loadLatency=0"});
    Initialise();
    ads().LoadInterstitial("inter");
    Frame();
    ads().ShowInterstitial("inter");
    // No frame has run since the show, so the ad is not displayed yet. The close is accepted and
    // takes its turn after the display.
    EXPECT_TRUE(ads().CloseAd());
    Step(0.1);
    EXPECT_THAT(Notified(), ElementsAre("OnSdkInitializedEvent", "OnAdLoadedEvent", "OnAdDisplayedEvent",
                                        "OnAdRevenuePaidEvent", "OnAdHiddenEvent"));
}

TEST_F(AdMediationTest, AFailedDisplaySpendsTheAdAndAFaultyCloseIsReportedTwice) {
    Make({"ads.displayFailRate=1", "ads.loadLatency=0"});
    Initialise();
    ads().LoadInterstitial("inter");
    Frame();
    ads().ShowInterstitial("inter");
    Frame();
    EXPECT_FALSE(ads().screenAd());
    // The failed ad is not given back, so a new load is needed before the next show.
    EXPECT_FALSE(ads().IsInterstitialReady("inter"));
    EXPECT_EQ(services->journal().Find("ads", "OnAdDisplayFailedEvent").at(0).arg("error"),
              "-4205 The ad failed to display");

    // New services start with an empty journal, so the list below begins again at initialisation.
    Make({"ads.hiddenTwice=true", "ads.loadLatency=0", "ads.displayDuration=0.5"});
    Initialise();
    ads().LoadRewardedAd("rewarded");
    Frame();
    ads().ShowRewardedAd("rewarded");
    Step(1);
    EXPECT_THAT(Notified(), ElementsAre("OnSdkInitializedEvent", "OnAdLoadedEvent", "OnAdDisplayedEvent",
                                        "OnAdRevenuePaidEvent", "OnAdHiddenEvent", "OnAdHiddenEvent"));
}

TEST_F(AdMediationTest, AnAdWithoutDurationStaysUntilClosedAndCanBeClicked) {
    Make({"ads.displayDuration=-1", "ads.loadLatency=0"});
    Initialise();
    ads().LoadInterstitial("inter");
    Frame();
    ads().ShowInterstitial("inter");
    Step(30);
    ASSERT_TRUE(ads().screenAd());
    EXPECT_TRUE(ads().ClickAd());
    Frame();
    EXPECT_EQ(Notified().back(), "OnAdClickedEvent");
    EXPECT_TRUE(ads().CloseAd());
    Frame();
    EXPECT_EQ(Notified().back(), "OnAdHiddenEvent");
    // With nothing on screen there is nothing to close, and the call says so by returning false.
    EXPECT_FALSE(ads().CloseAd());
}

// One way of watching a rewarded ad. The settings are added after those shared by all cases, and
// the name also becomes the test's name.
struct RewardCase {
    const char* name;
    std::vector<std::string> settings;
    double watched;  // seconds before the player closes it; negative: it closes by itself
    bool rewarded;
    // GoogleTest finds this by its signature and prints the case's name instead of its raw bytes.
    friend void PrintTo(const RewardCase& c, std::ostream* out) { *out << c.name; }
};

class AdMediationReward : public AdMediationTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(AdMediationReward, TheRewardArrivesBeforeHiddenOnlyWhenEarned) {
    std::vector<std::string> settings = {"ads.loadLatency=0", "ads.rewarded.rewardAfter=1.5"};
    settings.insert(settings.end(), GetParam().settings.begin(), GetParam().settings.end());
    Make(settings);
    Initialise();
    ads().LoadRewardedAd("rewarded");
    Frame();
    ASSERT_TRUE(ads().IsRewardedAdReady("rewarded"));
    ads().ShowRewardedAd("rewarded");
    // A negative time skips the close and leaves the ending to ads.displayDuration.
    if (GetParam().watched >= 0) {
        Step(GetParam().watched);
        ads().CloseAd();
    }
    // Five seconds outlast the longest display of 2, so the ad is gone in every case by the
    // checks.
    Step(5);
    std::vector<std::string> names = Notified();
    // Takes the last two names when a reward is due and otherwise the last one. A reward that came
    // earlier by mistake would not show in that single name, so the count at the end looks for it.
    std::vector<std::string> tail(names.end() - (GetParam().rewarded ? 2 : 1), names.end());
    if (GetParam().rewarded) EXPECT_THAT(tail, ElementsAre("OnAdReceivedRewardEvent", "OnAdHiddenEvent"));
    else EXPECT_THAT(tail, ElementsAre("OnAdHiddenEvent"));
    EXPECT_EQ(services->journal().Count("ads", "OnAdReceivedRewardEvent"), GetParam().rewarded ? 1u : 0u);
}

// The reward is earned after 1.5 seconds, so closing at 0.5 loses it and closing at 2 keeps it.
// The function at the end supplies the test names, which GoogleTest allows to hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdMediationReward,
    ::testing::Values(RewardCase{"WatchedToTheEnd", {"ads.displayDuration=2"}, -1, true},
                      RewardCase{"ClosedEarly", {"ads.displayDuration=-1"}, 0.5, false},
                      RewardCase{"ClosedAfterEarning", {"ads.displayDuration=-1"}, 2, true},
                      RewardCase{"NoRewardGranted", {"ads.displayDuration=2", "ads.rewarded.grantReward=false"}, -1,
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdMediationTest, FailuresAreNotifiedWithTheirErrors) {
    Make({"ads.fillRate=0", "ads.loadLatency=0"});
    std::vector<int> loadErrors, displayErrors;
    ads().Interstitial.OnAdLoadFailedEvent.Add(
        [&](const std::string&, const AdError& error) { loadErrors.push_back(error.code); });
    ads().Interstitial.OnAdDisplayFailedEvent.Add(
        [&](const std::string&, const AdError& error, const AdInfo&) { displayErrors.push_back(error.code); });
    // Handlers are in place before this call, so its error is collected as the first of the two
    // load errors.
    ads().LoadInterstitial("inter");  // before initialisation
    Frame();
    Initialise();
    ads().LoadInterstitial("inter");
    Frame();
    // Neither load produced an ad, so the show fails as not ready and nothing goes on screen.
    ads().ShowInterstitial("inter");
    Frame();
    EXPECT_THAT(loadErrors, ElementsAre(AdError::NotInitialized, AdError::NoFill));
    EXPECT_THAT(displayErrors, ElementsAre(AdError::AdNotReady));
    EXPECT_FALSE(ads().screenAd());
}

TEST_F(AdMediationTest, OnlyOneFullScreenAdShowsAtATime) {
    Make({"ads.loadLatency=0", "ads.displayDuration=-1"});
    Initialise();
    ads().LoadInterstitial("inter");
    ads().LoadRewardedAd("rewarded");
    Frame();
    ads().ShowInterstitial("inter");
    ads().ShowRewardedAd("rewarded");
    Frame();
    EXPECT_EQ(services->journal().Count("ads", "OnAdDisplayFailedEvent"), 1u);
    EXPECT_FALSE(ads().screenAd()->rewarded);
    // A show refused because the screen is taken does not use the ad up, unlike a display that
    // fails.
    EXPECT_TRUE(ads().IsRewardedAdReady("rewarded"));
}

TEST_F(AdMediationTest, ABannerLoadsPaysWhileShownAndRefreshesOnlyWhenVisible) {
    Make({"ads.loadLatency=0.5", "ads.banner.refresh=10"});
    Initialise();
    ads().CreateBanner("banner", BannerPosition::BottomCenter);
    ads().SetBannerPlacement("banner", "MY_BANNER_PLACEMENT");
    // The banner loads while still hidden, but it earns nothing until it is shown.
    Step(1);
    BannerState state = ads().bannerState("banner");
    EXPECT_TRUE(state.loaded);
    EXPECT_FALSE(state.visible);
    EXPECT_EQ(state.placement, "MY_BANNER_PLACEMENT");
    EXPECT_EQ(services->journal().Count("ads", "OnBannerAdRevenuePaidEvent"), 0u);

    ads().ShowBanner("banner");
    Frame();
    EXPECT_EQ(services->journal().Count("ads", "OnBannerAdRevenuePaidEvent"), 1u);
    EXPECT_TRUE(ads().ClickBanner("banner"));
    Step(10);
    // The first load and one refresh after 10 seconds make 2, and the refreshed ad pays again.
    EXPECT_EQ(ads().bannerState("banner").loads, 2);
    EXPECT_EQ(services->journal().Count("ads", "OnBannerAdRevenuePaidEvent"), 2u);
    EXPECT_EQ(services->journal().Count("ads", "OnBannerAdClickedEvent"), 1u);

    ads().HideBanner("banner");
    // Thirty seconds would have room for three refreshes, yet the count stays at 2 while the
    // banner is hidden.
    Step(30);
    EXPECT_EQ(ads().bannerState("banner").loads, 2);
    EXPECT_FALSE(ads().ClickBanner("banner"));
}


class AdMediationDeterminism : public AdMediationTest {
protected:
    // Plays one fixed script on fresh services and returns everything notified. The seed is the
    // only input that changes, so any difference between two results comes from it.
    std::vector<std::string> Script(uint64_t seed) {
        // With a fill rate of one half, the seed decides which loads succeed, and that shapes
        // everything after them.
        Make({"ads.fillRate=0.5", "ads.loadLatency=0.3", "ads.displayDuration=1"}, seed);
        Initialise();
        // A failed load is asked for again from inside its own handler. The 0.3 second delay puts
        // the answer in a later frame, so the retries don't spin within one.
        ads().Interstitial.OnAdLoadFailedEvent.Add([&](const std::string& unit, const AdError&) { ads().LoadInterstitial(unit); });
        ads().Interstitial.OnAdHiddenEvent.Add([&](const std::string& unit, const AdInfo&) { ads().LoadInterstitial(unit); });
        ads().Rewarded.OnAdLoadFailedEvent.Add([&](const std::string& unit, const AdError&) { ads().LoadRewardedAd(unit); });
        ads().CreateBanner("banner", BannerPosition::BottomCenter);
        ads().ShowBanner("banner");
        ads().LoadInterstitial("inter");
        ads().LoadRewardedAd("rewarded");
        for (int round = 0; round < 12; ++round) {
            Step(0.7);
            if (ads().IsInterstitialReady("inter")) ads().ShowInterstitial("inter");
            Step(0.4);
            // An interstitial shown 0.4 seconds ago is still up for its full second, so this show
            // can be refused, which brings display failures into the sequence too.
            if (ads().IsRewardedAdReady("rewarded")) ads().ShowRewardedAd("rewarded");
            // Rounds 0, 3, 6 and 9 close whatever is showing early; the others let ads run out.
            if (round % 3 == 0) ads().CloseAd();
        }
        Step(3);
        return Sequence();
    }
};

TEST_F(AdMediationDeterminism, TheSameSeedGivesTheSameNotificationsInTheSameOrder) {
    std::vector<std::string> first = Script(42);
    std::vector<std::string> second = Script(42);
    std::vector<std::string> other = Script(7);
    // Two empty or very short lists would also be equal, so the script must first have produced
    // enough.
    EXPECT_GT(first.size(), 30u);
    EXPECT_EQ(first, second);
    // A different seed must change the result, or the seed would have no effect at all.
    EXPECT_NE(first, other);
}

}  // namespace
}  // namespace platform
