/*
 * Runs the ads manager against a simulated mediation service and checks what a player and the game
 * would notice: ads shown, time scale, music, banner and callbacks. Options given to
 * FrameworkObject shape the simulation, the config and the stored preferences before the manager
 * starts. Run then lets time pass, and results are read from the manager, the service's journal
 * and the stored data. Tests that need an interstitial usually go through ReadyForInterstitials
 * first, because the first request of a run is declined.
 */
#include "framework/ads/AdsManager.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/support/FrameworkObject.h"

using namespace Varnel::Pubkit;
using testing_support::FrameworkObject;

namespace {

// Past the first interval with every format loaded, and the run's first request already declined.
void ReadyForInterstitials(FrameworkObject& app) {
    // 21 s is just past the 20 s interval, and long enough for the simulated loads to finish.
    app.Run(21);
    // Uses up the declined first request. It does not restart the interval, as the next check
    // shows. A failed ASSERT here leaves this helper but not the calling test.
    ASSERT_FALSE(app.ads->ShowInterstitial());
    ASSERT_TRUE(app.ads->IsInterstitial());
}

// Each call to the object makes a callback that adds to the same count. The callback keeps a
// pointer to the counter, so the counter must outlive the request and stay where it is.
struct Counter {
    int calls = 0;
    std::function<void()> operator()() {
        return [this] { ++calls; };
    }
};

}  // namespace

TEST(AdsManagerTest, TheStoredConsentReachesTheServiceBeforeItStartsAndAgainOnceItIsUp) {
    // The refusal is stored before the manager wakes, as if left by an earlier run.
    FrameworkObject app({.prepare = [](platform::Services& services) { services.prefs().SetInt("GDPR_ADS1", 0); }});
    int consent = app.IndexOf("ads", "SetHasUserConsent");
    int start = app.IndexOf("ads", "InitializeSdk");
    // IndexOf gives -1 when nothing matches, and the result is used as an index below, so the test
    // must stop here if the call is absent.
    ASSERT_GE(consent, 0);
    EXPECT_LT(consent, start);
    EXPECT_EQ(app.journal().entries()[consent].arg("consent"), "false");
    EXPECT_EQ(app.IndexOf("ads", "CreateBanner"), -1);  // the formats wait for the service

    app.Run(1);
    int initialised = app.IndexOf("ads", "OnSdkInitializedEvent");
    // The search begins at the initialised event, so it finds the second consent call rather than
    // the one made before the start.
    int again = app.IndexOf("ads", "SetHasUserConsent", initialised);
    ASSERT_GT(again, initialised);
    EXPECT_EQ(app.journal().entries()[again].arg("consent"), "false");
    EXPECT_LT(again, app.IndexOf("ads", "CreateBanner"));
    EXPECT_FALSE(app.mediation().HasUserConsent());
    EXPECT_FALSE(app.mediation().IsAgeRestrictedUser());
    // The partners start before the service, and no secret is written in the clear.
    EXPECT_LT(app.IndexOf("partners.apikey", "Connect"), start);
    EXPECT_EQ(app.journal().entries()[app.IndexOf("ads", "SetSdkKey")].arg("sdkKey"), platform::Journal::Mask(FrameworkObject::kSdkKey));
    // Goes through each argument of each journal entry, so a key written in plain text by some
    // other call fails the test too.
    for (const auto& entry : app.journal().entries())
        for (const auto& [name, value] : entry.args)
            for (const std::string& secret : {FrameworkObject::kSdkKey, FrameworkObject::kApiKey, FrameworkObject::kAppToken})
                EXPECT_EQ(value.find(secret), std::string::npos) << entry.name << " " << name;
}

TEST(AdsManagerTest, WithoutAdUnitsNothingStartsAndEveryRequestDeclines) {
    FrameworkObject app({.configure = [](VNConfig& config) {
        config.AndroidInterstitial = config.AndroidRewarded = config.AndroidBanner = "";
    }});
    // Longer than the interval, so the refusals below come from the missing ad units and not from
    // the waiting time.
    app.Run(25);
    EXPECT_EQ(app.log.Count("[Pubkit][CONFIG][Ads] not init"), 1);
    EXPECT_EQ(app.journal().Count("ads"), 0u);
    EXPECT_EQ(app.journal().Count("partners.apikey"), 0u);
    Counter continued;
    EXPECT_FALSE(app.ads->ShowInterstitial(continued()));
    EXPECT_FALSE(app.ads->ShowInterstitial(continued(), -1, true));
    // A declined request still runs its continuation, forced or not; the game would otherwise wait
    // for an ad that never comes.
    EXPECT_EQ(continued.calls, 2);
    std::vector<bool> outcomes;
    EXPECT_FALSE(app.ads->ShowRewarded([&](bool earned) { outcomes.push_back(earned); }));
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    app.ads->HideBanner(false);
    // One message came from the start and one comes from HideBanner. The three declined requests
    // add none.
    EXPECT_EQ(app.log.Count("[Pubkit][CONFIG][Ads] not init"), 2);
    EXPECT_FALSE(app.banner->activeSelf());
}

TEST(AdsManagerTest, TheFirstRequestOfARunIsDeclinedEvenWhenReadyAndForced) {
    FrameworkObject app;
    app.Run(21);
    // Proves that the service has an ad ready, so the refusals that follow come from the manager's
    // own rule.
    ASSERT_TRUE(app.mediation().IsInterstitialReady("inter"));
    EXPECT_FALSE(app.ads->IsInterstitial(true));
    Counter continued;
    EXPECT_FALSE(app.ads->ShowInterstitial(continued(), -1, true));
    EXPECT_EQ(continued.calls, 1);
    EXPECT_EQ(app.journal().Count("ads", "ShowInterstitial"), 0u);
    // The declined request has used up the rule, so the same call now goes through without force.
    EXPECT_TRUE(app.ads->ShowInterstitial(continued()));
    EXPECT_EQ(continued.calls, 1);  // the second waits for its ad to close
}

TEST(AdsManagerTest, TheIntervalRunsInRealTimeFromTheLastCloseAndForceLiftsOnlyIt) {
    FrameworkObject app;
    ReadyForInterstitials(app);
    Counter continued;
    ASSERT_TRUE(app.ads->ShowInterstitial(continued()));
    app.Run(2.5);  // shown for 2 s, then closed
    ASSERT_EQ(continued.calls, 1);
    // The ad closed 2 s into this run, so 0.5 s of the interval has passed and about 19.5 s
    // remain.
    EXPECT_NEAR(app.ads->delayInterstitial(), 20 - 0.5, 0.1);

    app.Run(15);
    // 15.5 s after the close the interval still blocks the ad. Force skips that wait, but not the
    // check for the rating prompt.
    EXPECT_FALSE(app.ads->IsInterstitial());
    EXPECT_TRUE(app.ads->IsInterstitial(true));
    app.services->rating().Show(true);
    EXPECT_FALSE(app.ads->IsInterstitial(true));  // never over the rating prompt
    app.services->rating().Respond(platform::RatingPopup::Answer::Later);

    engine::Time::setTimeScale(0);  // game time stands still, the interval does not
    // This brings the wait to about 20.5 s after the close. The interval is over although the time
    // scale was 0 for the last 5 s.
    app.Run(5);
    EXPECT_TRUE(app.ads->IsInterstitial());
    engine::Time::setTimeScale(1);

    // An override of 5 replaces the configured 20 s, and -1 gives the configured value back.
    app.ads->delayInterstitialOverride = 5;
    EXPECT_EQ(app.ads->GetInterstitialDelay(), 5);
    app.ads->delayInterstitialOverride = -1;
    EXPECT_EQ(app.ads->GetInterstitialDelay(), 20);
}

TEST(AdsManagerTest, AnInterstitialStandsGameTimeAndMusicStillUntilItClosesThenRunsTheContinuationOnce) {
    FrameworkObject app;
    ReadyForInterstitials(app);
    // A scale other than 1 shows that the manager restores the value it found instead of simply
    // setting 1.
    engine::Time::setTimeScale(0.5f);
    Counter continued;
    ASSERT_TRUE(app.ads->ShowInterstitial(continued()));
    EXPECT_TRUE(app.ads->musicPausedForAd());
    app.Run(0.1);
    EXPECT_TRUE(app.ads->interstitialVisible());
    EXPECT_TRUE(app.ads->IsInterstitialOrRewardedVisible());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    double gameTime = engine::Time::time();
    app.Run(1);
    EXPECT_EQ(engine::Time::time(), gameTime);
    EXPECT_EQ(continued.calls, 0);

    // By now 2.6 s have passed since the request, which is more than the 2 s the ad stays on
    // screen.
    app.Run(1.5);
    EXPECT_FALSE(app.ads->IsInterstitialOrRewardedVisible());
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_FALSE(app.ads->musicPausedForAd());
    EXPECT_EQ(continued.calls, 1);
    EXPECT_EQ(app.data->GetInterstitialsNb(), 1);
    // The first load was asked when the service came up, the second after this ad closed.
    EXPECT_EQ(app.journal().Count("ads", "LoadInterstitial"), 2u);  // the next one is asked at once
}

// A show that never displays, or a service that reports one close twice, must still end the
// request once: continuation run, time scale and music back, nothing counted that did not show.
TEST(AdsManagerTest, EveryRequestEndsOnceWhateverTheServiceReports) {
    struct Case {
        const char* name;
        std::string simulation;
        int shown;
    };
    // In the first case the ad never appears, in the second its close is reported twice. The shown
    // count also decides the rewarded result below: 0 expects false, 1 expects true.
    for (const Case& c : {Case{"display fails", "ads.displayFailRate=1", 0}, Case{"closed twice", "ads.hiddenTwice=true", 1}}) {
        SCOPED_TRACE(c.name);
        FrameworkObject app({.simulation = {c.simulation}});
        ReadyForInterstitials(app);
        Counter continued;
        // A delay of 0 shows the overlay, so the test can also check that a failed show takes it
        // away again.
        ASSERT_TRUE(app.ads->ShowInterstitial(continued(), 0));
        EXPECT_TRUE(app.overlay->activeSelf());
        app.Run(3);
        EXPECT_EQ(continued.calls, 1);
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_FALSE(app.ads->musicPausedForAd());
        EXPECT_FALSE(app.overlay->activeSelf());
        EXPECT_FALSE(app.ads->IsInterstitialOrRewardedVisible());
        EXPECT_EQ(app.data->GetInterstitialsNb(), c.shown);

        std::vector<bool> outcomes;
        app.Run(1);
        ASSERT_TRUE(app.ads->ShowRewarded([&](bool earned) { outcomes.push_back(earned); }));
        app.Run(3);
        // Comparing the whole list also checks the number of calls: a second close report would
        // add a second entry.
        EXPECT_EQ(outcomes, std::vector<bool>{c.shown == 1});
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_FALSE(app.ads->musicPausedForAd());
    }
}

TEST(AdsManagerTest, ASecondRequestWhileOneWaitsForItsAdDeclinesInsteadOfDroppingTheFirst) {
    FrameworkObject app;
    ReadyForInterstitials(app);
    Counter first, second;
    // The 1.5 s delay keeps the first request pending, so the second arrives before an ad is on
    // screen.
    ASSERT_TRUE(app.ads->ShowInterstitial(first(), 1.5f));
    EXPECT_FALSE(app.ads->ShowInterstitial(second()));
    // The refused request continues at once, while the first keeps its own callback and gets it
    // after the delay and the ad, about 3.5 s in total.
    EXPECT_EQ(second.calls, 1);
    app.Run(4);
    EXPECT_EQ(first.calls, 1);
}

TEST(AdsManagerTest, AnInterstitialAskedOverARewardedAdEndsAtOnceAndLeavesTheMusicPaused) {
    // With a duration of -1 the ad stays on screen until the test closes it.
    FrameworkObject app({.simulation = {"ads.displayDuration=-1"}});
    ReadyForInterstitials(app);
    std::vector<bool> outcomes;
    ASSERT_TRUE(app.ads->ShowRewarded([&](bool earned) { outcomes.push_back(earned); }));
    app.Run(0.1);
    Counter continued;
    // The manager accepts the request and the service then refuses it, so its continuation has to
    // run through the failure path.
    ASSERT_TRUE(app.ads->ShowInterstitial(continued()));
    app.Run(0.1);  // the service refuses a second full-screen ad
    EXPECT_EQ(continued.calls, 1);
    // The rewarded ad is still on screen, so ending the interstitial must resume neither music nor
    // game time.
    EXPECT_TRUE(app.ads->musicPausedForAd());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    app.mediation().CloseAd();
    app.Run(0.1);
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(app.ads->musicPausedForAd());
    // The scale returns to 1, the value from before the rewarded ad, and not to the 0 in force
    // when the interstitial was asked for.
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(AdsManagerTest, TheDelayShowsTheOverlayAndWaitsInGameTime) {
    struct Case {
        float delai;
        bool overlay;
        double shownBy;  // seconds of game time until the show is asked
    };
    // A delay of 0 or more shows the overlay; a negative one shows the ad without it. With 0 and
    // -1 the service is asked before another frame runs.
    for (const Case& c : {Case{1.5f, true, 1.5}, Case{0, true, 0}, Case{-1, false, 0}}) {
        SCOPED_TRACE(c.delai);
        FrameworkObject app;
        ReadyForInterstitials(app);
        Counter continued;
        ASSERT_TRUE(app.ads->ShowInterstitial(continued(), c.delai));
        EXPECT_EQ(app.overlay->activeSelf(), c.overlay);
        EXPECT_TRUE(app.ads->musicPausedForAd());
        if (c.shownBy > 0) {
            engine::Time::setTimeScale(0);  // the delayed show waits while game time stands still
            app.Run(3);
            EXPECT_EQ(app.journal().Count("ads", "ShowInterstitial"), 0u);
            engine::Time::setTimeScale(1);
            // For 1.5 s this stops at 1.4 s, just before the show is due; the further 0.2 s leads
            // past it to 1.6 s.
            app.Run(c.shownBy - 0.1);
            EXPECT_EQ(app.journal().Count("ads", "ShowInterstitial"), 0u);
            app.Run(0.2);
        }
        EXPECT_EQ(app.journal().Count("ads", "ShowInterstitial"), 1u);
        app.Run(2.5);
        EXPECT_EQ(continued.calls, 1);
        EXPECT_FALSE(app.overlay->activeSelf());
    }
}

TEST(AdsManagerTest, FailedLoadsAreRetriedEveryTwoSecondsOfGameTime) {
    // With a fill rate of 0 every load fails, so only the retry timing decides how many loads the
    // journal holds.
    FrameworkObject app({.simulation = {"ads.fillRate=0"}});
    app.Run(0.3);  // initialised: the first loads are asked
    EXPECT_EQ(app.journal().Count("ads", "LoadInterstitial"), 1u);
    app.Run(0.5 + 2.1);  // failed after 0.5 s, asked again 2 s later
    EXPECT_EQ(app.journal().Count("ads", "LoadInterstitial"), 2u);
    EXPECT_EQ(app.journal().Count("ads", "LoadRewardedAd"), 2u);
    engine::Time::setTimeScale(0);
    // The second load fails during this run, but its 2 s retry wait is counted in game time, which
    // stands still. The third load follows only after the scale is back at 1.
    app.Run(10);
    EXPECT_EQ(app.journal().Count("ads", "LoadInterstitial"), 2u);  // failed once more, the retry waits
    engine::Time::setTimeScale(1);
    app.Run(2.1);
    EXPECT_EQ(app.journal().Count("ads", "LoadInterstitial"), 3u);
    Counter continued;
    // The first request would be declined in any case, so it is the second that shows the refusal
    // for lack of an ad. Both run the continuation, which makes two calls.
    app.ads->ShowInterstitial(continued());
    EXPECT_FALSE(app.ads->ShowInterstitial(continued()));
    EXPECT_EQ(continued.calls, 2);
}

TEST(AdsManagerTest, TheRewardedOutcomeIsTrueOnlyWhenTheRewardCameBeforeTheClose) {
    struct Case {
        const char* name;
        std::vector<std::string> simulation;
        double closeAfter;  // seconds on screen before the player closes it; -1: it closes by itself
        std::vector<bool> outcome;
    };
    const Case cases[] = {
        {"watched", {"ads.displayDuration=2"}, -1, {true}},
        {"closed early", {"ads.displayDuration=-1"}, 0.5, {false}},
        {"none loaded", {"ads.fillRate=0"}, -1, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameworkObject app({.simulation = c.simulation});
        // One second is enough for a rewarded ad, which waits for its load but not for the
        // interstitial interval.
        app.Run(1);
        std::vector<bool> outcomes;
        bool shown = app.ads->ShowRewarded([&](bool earned) { outcomes.push_back(earned); });
        // Making one side a std::string compares the text; two plain character pointers would
        // compare addresses.
        EXPECT_EQ(shown, c.name != std::string("none loaded"));
        EXPECT_EQ(app.ads->musicPausedForAd(), shown);
        if (c.closeAfter >= 0) {
            app.Run(c.closeAfter);
            EXPECT_TRUE(app.ads->rewardedVisible());
            EXPECT_EQ(engine::Time::timeScale(), 0);
            app.mediation().CloseAd();
        }
        app.Run(3);
        EXPECT_EQ(outcomes, c.outcome);
        // An ad closed early counts as watched here although it earns nothing: the count follows
        // what was displayed, the outcome follows the reward.
        EXPECT_EQ(app.data->GetRewardedsNb(), shown ? 1 : 0);
        EXPECT_EQ(engine::Time::timeScale(), 1);
    }
}

TEST(AdsManagerTest, ARewardedCloseRestartsTheIntervalOnlyWhenTheSwitchOrOverrideSaysSo) {
    struct Case {
        bool configured;
        RewardedResetDelayOverride override;
        bool restarts;
    };
    using O = RewardedResetDelayOverride;
    // The override wins over the config when it is True or False; with NoOverride the configured
    // switch decides.
    for (const Case& c : {Case{false, O::NoOverride, false}, Case{false, O::True, true}, Case{true, O::NoOverride, true},
                          Case{false, O::False, false}}) {
        FrameworkObject app({.configure = [&](VNConfig& config) { config.rewardedResetDelay = c.configured; }});
        app.ads->rewardedResetDelayOverride = c.override;
        app.Run(21);
        app.ads->ShowRewarded([](bool) {});
        app.Run(3);
        // The interval has already run out before the ad. After a restart nearly 19 s remain,
        // which is above 15; without one the value stays below that.
        EXPECT_EQ(app.ads->delayInterstitial() > 15, c.restarts) << static_cast<int>(c.override) << c.configured;
    }
}

TEST(AdsManagerTest, TheBannerShowsOnceSetUpAndFollowsHideBanner) {
    FrameworkObject app;
    // A call made before the service is up is refused with a message and leaves no lasting effect:
    // the banner still appears by itself once the service has started.
    app.ads->HideBanner(false);  // before the service is up
    EXPECT_EQ(app.log.Count("[Pubkit][CONFIG][Ads] not init"), 1);
    EXPECT_FALSE(app.banner->activeSelf());
    app.Run(1);
    platform::BannerState state = app.mediation().bannerState("banner");
    EXPECT_TRUE(state.created && state.visible && state.loaded);
    EXPECT_EQ(state.position, platform::BannerPosition::BottomCenter);
    EXPECT_EQ(state.placement, AdsManager::BANNER_PLACEMENT);
    EXPECT_TRUE(app.banner->activeSelf());
    app.ads->HideBanner(true);
    EXPECT_FALSE(app.mediation().bannerState("banner").visible);
    EXPECT_FALSE(app.banner->activeSelf());
    EXPECT_TRUE(app.ads->bannerHidden());

    FrameworkObject hidden({.configure = [](VNConfig& config) { config.BannerDisplayOnInit = false; }});
    hidden.Run(1);
    // The banner is created even when it is not to be displayed at the start; only its visibility
    // differs.
    EXPECT_TRUE(hidden.mediation().bannerState("banner").created);
    EXPECT_FALSE(hidden.mediation().bannerState("banner").visible);
    EXPECT_FALSE(hidden.banner->activeSelf());
}

TEST(AdsManagerTest, PaidImpressionsGoIntoTheSessionAndAreSummedPerNetworkOntoTheStoredTable) {
    FrameworkObject app({.simulation = {"ads.networks=NetA", "ads.revenue.interstitial=0.0125"},
                         .prepare = [](platform::Services& services) {
                             // NetA appears in this session too, while Old does not and must come
                             // through unchanged.
                             services.prefs().SetString("GARNET_REVENUE1", R"({"NetA": 1.0, "Old": 2.5})");
                         }});
    ReadyForInterstitials(app);  // the banner has paid once by now
    app.ads->ShowInterstitial();
    app.Run(3);
    // NetA starts at 1.0 and gains 0.0005 from the banner and 0.0125 from the interstitial, which
    // gives 1.013. The sum is written in the order the payments arrive, so the exact comparison
    // below meets the same rounding.
    std::map<std::string, double> expected{{"NetA", 1.0 + 0.0005 + 0.0125}, {"Old", 2.5}};
    EXPECT_EQ(app.ads->revenueTable(), expected);
    auto stored = app.data->GetGarnetRevenue();
    // The stored table has passed through JSON text, so the sum is compared with a small
    // tolerance.
    EXPECT_NEAR(stored["NetA"], expected["NetA"], 1e-12);
    EXPECT_EQ(stored["Old"], 2.5);

    const SessionData& session = app.analytics->GetSession();
    ASSERT_EQ(session.ads_interstitial.size(), 1u);
    EXPECT_EQ(session.ads_interstitial[0].revenue, 0.0125f);
    EXPECT_EQ(session.ads_banner.size(), 1u);
    EXPECT_TRUE(session.ads_rewarded.empty());
    auto counted = [&](const std::string& name) {
        for (const auto& [key, count] : session.events)
            if (key == name) return count;
        // An event that was never recorded counts as 0, so a missing one fails the comparison
        // instead of going unnoticed.
        return 0;
    };
    EXPECT_EQ(counted("interstitial_show"), 1);
    EXPECT_EQ(counted("banner_show"), 1);  // each banner load counts as a show

    platform::AdInfo info;
    info.revenue = 0.0125;
    info.adUnitIdentifier = "from-info";
    info.networkName = "NetA";
    info.networkPlacement = "np";
    info.placement = "pl";
    info.creativeIdentifier = "cr";
    // The first argument and the info name different ad units on purpose: the record must take the
    // one from the info.
    AdData record = app.ads->OnAdRevenuePaidEvent("argument", info);
    EXPECT_EQ(record.revenue, 0.0125f);
    EXPECT_EQ(record.ad_unit_id, "from-info");
    EXPECT_EQ(record.country_code, "US");
    // Joining the four texts checks them in one comparison, and a value in the wrong field changes
    // the result.
    EXPECT_EQ(*record.network_name + *record.network_placement + *record.placement + *record.creative_id, "NetAnpplcr");
}

TEST(AdsManagerTest, ThePrivacyButtonOpensThePolicyPageUnlessConsentRulesApply) {
    FrameworkObject app;
    app.Run(1);
    EXPECT_FALSE(app.ads->hasDataPrivacy());
    app.ads->DisplayGDPR();
    ASSERT_EQ(app.journal().Count("browser", "OpenURL"), 1u);
    EXPECT_EQ(app.journal().Find("browser", "OpenURL")[0].arg("url"), AdsManager::DATA_PRIVACY_URL);

    FrameworkObject applies({.simulation = {"ads.consentDialogState=1"}});
    // Whether consent rules apply is known only once the service has answered, so an earlier press
    // falls back to the policy page even in this simulation.
    applies.ads->DisplayGDPR();  // before the service answered: the page
    EXPECT_EQ(applies.journal().Count("browser", "OpenURL"), 1u);
    applies.Run(1);
    EXPECT_TRUE(applies.ads->hasDataPrivacy());
}

TEST(AdsManagerTest, VerboseServiceLogsFollowTheLogCategoryInDeveloperBuildsOnly) {
    for (bool developer : {true, false}) {
        FrameworkObject app({.simulation = {developer ? "app.developerBuild=true" : "app.developerBuild=false"},
                             .configure = [](VNConfig& config) { config.activeLogs = 4; }});
        // The log category is requested in both builds, but outside a developer build the log
        // settings are switched off before they reach the service. at(0) throws, and so fails the
        // test, if the call was never made.
        EXPECT_EQ(app.journal().Find("ads", "SetVerboseLogging").at(0).arg("enabled"), developer ? "true" : "false");
    }
}
