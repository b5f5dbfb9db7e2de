/*
 * Checks how the measurement partners and the social platform are started, fed with milestones and
 * brought back after a loss. Each test builds its own FrameworkObject, whose construction already
 * runs the startup, so the assertions look back at what it left in the call journal, the log and
 * the simulated services. Options passed to the constructor change the configuration, the stored
 * preferences or the simulated answers before that startup. What arrives later, such as the launch
 * count or the deep link, needs frames to be run first.
 */
#include "framework/ads/MmpManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "tests/support/FrameworkObject.h"

using namespace Varnel::Pubkit;
using testing_support::FrameworkObject;

TEST(MmpManagerTest, BothPartnersStartInOrderWithTheAdPolicyThenTheStartIsAnnounced) {
    FrameworkObject app;
    ASSERT_EQ(app.mmp->mmps().size(), 2u);
    EXPECT_EQ(app.mmp->mmps()[0].get(), app.adjust);
    EXPECT_EQ(app.mmp->mmps()[1].get(), app.tenjin);
    EXPECT_TRUE(app.adjust->gameObject().activeSelf() && app.tenjin->gameObject().activeSelf());
    const platform::AppTokenConfig& started = app.services->tokenPartner().config();
    EXPECT_EQ(started.appToken, FrameworkObject::kAppToken);
    EXPECT_EQ(started.environment, platform::PartnerEnvironment::Production);
    EXPECT_TRUE(started.allowSuppressLogLevel);
    EXPECT_EQ(started.logLevel, platform::PartnerLogLevel::Suppress);
    // The journal keeps calls in the order they were made, so a smaller index proves the token
    // partner started before the key partner's instance was asked for.
    EXPECT_LT(app.IndexOf("partners.apptoken", "Start"), app.IndexOf("partners.apikey", "GetInstance"));
    auto instance = app.services->keyPartner().instance();
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->customerUserId(), app.requests->GetDeviceKey());
    EXPECT_EQ(instance->connections(), 1);

    // A listener added now (as the twentieth launch does) hears only a later start.
    int announced = 0;
    app.mmp->OnMmpsInit.Add([&] { ++announced; });
    EXPECT_EQ(announced, 0);
    app.mmp->Init();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(instance->connections(), 1);  // a live partner is not started again
}

TEST(MmpManagerTest, MilestonesReachOnlyThePartnerWithAnApiKeyAndNothingWithoutPartners) {
    FrameworkObject app;
    // The expected list holds exactly two entries, so interstitials one to nine must send nothing.
    // Only the tenth, and then the first level, each add an event.
    for (int i = 0; i < 10; ++i) app.data->IncrementInterstitialsNb();
    app.data->IncrementLevelPlayed(false);
    EXPECT_EQ(app.services->keyPartner().instance()->events(),
              (std::vector<std::string>{"10_interstitials_watched", "1_level_played"}));
    app.mmp->SetConsent(false);
    EXPECT_FALSE(app.services->keyPartner().instance()->optedIn());

    // With both partners switched off, Init still fires OnMmpsInit, so listeners are called even
    // though the partner list is empty.
    FrameworkObject none({.configure = [](VNConfig& config) { config.MmpAdjust = config.MmpTenjin = false; }});
    int announced = 0;
    none.mmp->OnMmpsInit.Add([&] { ++announced; });
    none.mmp->Init();
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(none.mmp->mmps().empty());
    none.data->IncrementLevelPlayed(false);
    EXPECT_EQ(none.journal().Count("partners.apikey"), 0u);
    EXPECT_EQ(none.journal().Count("partners.apptoken"), 0u);
}

TEST(MmpManagerTest, TheTwentiethLaunchReachesThePartnerStartedBeforeIt) {
    // The stored count is raised by one on the first frame: 18 becomes 19, 19 becomes 20 and 20
    // becomes 21. Only the middle run may send the event, so it depends on reaching exactly 20,
    // not on having passed it.
    for (int before : {18, 19, 20}) {
        FrameworkObject app({.prepare = [before](platform::Services& services) {
            services.prefs().SetInt("VN_PLAYER_LAUNCH_COUNT1", before);
        }});
        app.test.StepFrame();  // the first frame counts the launch
        const auto& events = app.services->keyPartner().instance()->events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "20_game_launch"), before == 19 ? 1 : 0) << before;
    }
}

TEST(MmpManagerTest, ThePartnersStayDownWithoutAnAdUnitAndTheTokenPartnerWarnsWithoutItsToken) {
    // All three ad unit identifiers are emptied while both partner flags stay as they were, so the
    // missing ad units alone keep the partners down.
    FrameworkObject noAds({.configure = [](VNConfig& config) {
        config.AndroidInterstitial = config.AndroidRewarded = config.AndroidBanner = "";
    }});
    // A first level played would send "1_level_played" to a running partner; here the journal must
    // stay empty for it.
    noAds.data->IncrementLevelPlayed(false);
    EXPECT_EQ(noAds.journal().Count("partners.apikey"), 0u);
    EXPECT_FALSE(noAds.services->tokenPartner().isStarted());

    // The ad units stay configured here, so the empty token is the only reason for the partner not
    // to start. It costs one warning and no call to the partner.
    FrameworkObject noToken({.configure = [](VNConfig& config) { config.MmpAdjustAppToken = ""; }});
    EXPECT_EQ(noToken.log.Count("[ADJUST] you active adjust but you forget the AppToken", engine::LogLevel::Warning), 1);
    EXPECT_EQ(noToken.journal().Count("partners.apptoken"), 0u);
}

TEST(MmpManagerTest, BackInTheForegroundThePartnerStartsAgainOnlyIfItLostItsInstance) {
    FrameworkObject app;
    // With the instance still alive, a pause and return leave the single Connect from startup.
    // After Shutdown the same return call finds no instance and connects a second time.
    app.tenjin->OnApplicationPause(true);
    app.tenjin->OnApplicationPause(false);
    EXPECT_EQ(app.journal().Count("partners.apikey", "Connect"), 1u);
    app.services->keyPartner().Shutdown();
    app.tenjin->OnApplicationPause(false);
    EXPECT_EQ(app.journal().Count("partners.apikey", "Connect"), 2u);
}

TEST(MmpManagerTest, TheDeferredDeepLinkFillsTheAttributionRecord) {
    FrameworkObject app({.simulation = {"partners.deeplink.data.campaign_name=spring",
                                        "partners.deeplink.data.ad_network=netx",
                                        "partners.deeplink.data.clicked_tenjin_link=TRUE"}});
    // The record exists from the start but is unfilled, because the simulated link is delivered
    // only while frames run.
    EXPECT_FALSE(app.tenjin->tenjinData->is_init);
    app.Run(1);
    const TenjinData& data = *app.tenjin->tenjinData;
    EXPECT_TRUE(data.is_init);
    EXPECT_EQ(data.campaign_name, "spring");
    EXPECT_EQ(data.ad_network, "netx");
    // The link delivered "TRUE" in capitals, and it still counts as true.
    EXPECT_TRUE(data.clicked_tenjin_link);
    // A key the link did not carry leaves its field without a value.
    EXPECT_FALSE(data.site_id);
    EXPECT_EQ(app.analytics->GetSession().tenjin, app.tenjin->tenjinData);  // the report carries this record

    struct Case {
        std::map<std::string, std::string> delivered;
        bool clicked;
    };
    // The flag is set to true before each delivery, so the two outcomes can be told apart: "yes"
    // is present but does not count as true and clears the flag, while a delivery without the key
    // leaves it set.
    for (const Case& c : {Case{{{"clicked_tenjin_link", "yes"}}, false}, Case{{{"referrer", "r"}}, true}}) {
        app.tenjin->tenjinData->clicked_tenjin_link = true;
        app.tenjin->DeferredDeeplinkCallback(c.delivered);
        EXPECT_EQ(app.tenjin->tenjinData->clicked_tenjin_link, c.clicked);
    }
    EXPECT_EQ(app.tenjin->tenjinData->referrer, "r");
    EXPECT_EQ(app.tenjin->tenjinData->campaign_name, "spring");  // absent keys keep their value
}

TEST(MmpManagerTest, AdCountsFallIntoTheirBuckets) {
    // The pairs sit on both sides of the bucket edges: 4 is still in bucket 1 and 5 opens bucket
    // 2, 24 gives 5 and 25 gives 6, 49 gives 6 and 50 gives 7.
    const std::pair<int, int> inters[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {12, 3}, {24, 5}, {25, 6}, {49, 6}, {50, 7}};
    for (auto [count, bucket] : inters) EXPECT_EQ(TenjinManager::InterstitialBucket(count), bucket) << count;
    // Rewarded buckets are multiples of eight, while the interstitial ones above stay between 0
    // and 7, so a sum of the two keeps both readable: 3 + 16 = 19 can only mean buckets 3 and 16.
    // A negative count falls into 0.
    const std::pair<int, int> rewards[] = {{-1, 0}, {1, 8}, {2, 16}, {4, 24}, {5, 32}, {14, 40}, {19, 48}, {25, 56}};
    for (auto [count, bucket] : rewards) EXPECT_EQ(TenjinManager::RewardedBucket(count), bucket) << count;
    FrameworkObject app;
    for (int i = 0; i < 12; ++i) app.data->IncrementInterstitialsNb();
    // Twelve interstitials come back as bucket 3, not as the count itself.
    EXPECT_EQ(app.tenjin->GetInters(), 3);
    EXPECT_EQ(app.tenjin->GetRewards(), 0);
}

TEST(FBManagerTest, TheSocialPlatformReportsTheActivationOnceInitialisedAndOnlyWhenConfigured) {
    FrameworkObject app;
    app.Run(0.5);
    EXPECT_TRUE(app.fb->isEnable());
    EXPECT_EQ(app.services->social().activations(), 1);
    // Hiding the game stops game time by setting the time scale to 0, and showing it again
    // restores 1.
    app.services->social().SetGameShown(false);
    app.Run(0.1);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    app.services->social().SetGameShown(true);
    app.Run(0.1);
    EXPECT_EQ(engine::Time::timeScale(), 1);

    // A failed initialisation is logged at Info level and must not be followed by an activation.
    FrameworkObject failing({.simulation = {"social.initialize=false"}});
    failing.Run(0.5);
    EXPECT_EQ(failing.log.Count("Failed to Initialize the Facebook SDK", engine::LogLevel::Info), 1);
    EXPECT_EQ(failing.services->social().activations(), 0);

    // Without an application identifier the platform is not called at all, which the empty journal
    // shows; the one trace is a warning.
    FrameworkObject unnamed({.configure = [](VNConfig& config) { config.FbAppId = ""; }});
    unnamed.Run(0.5);
    EXPECT_EQ(unnamed.log.Count("[Pubkit][CONFIG][Facebook] not init", engine::LogLevel::Warning), 1);
    EXPECT_EQ(unnamed.journal().Count("social"), 0u);
}
