/*
 * Tests the simulated partner services through the shared Services fixture: one partner found by
 * API key, one started with an app token, and a social platform. Make sets the simulated answers,
 * and Step or Frame lets time pass so that delayed callbacks arrive. The tests then compare
 * callbacks, counters and journal entries. The first test also runs an advertisement, because
 * impressions reach the partner from the ads service.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/ServicesFixture.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

class PartnersTest : public testing::ServicesTest {};

TEST_F(PartnersTest, TheApiKeyPartnerDeliversTheConfiguredDeepLinkAndCountsImpressions) {
    Make({"partners.deeplink.data.clicked_tenjin_link=TRUE", "partners.deeplink.data.campaign_name=Summer",
          "ads.loadLatency=0", "ads.displayDuration=0.5"});
    auto instance = services->keyPartner().GetInstance("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    // Asking again with the same key must give the same instance, not a second one.
    EXPECT_EQ(services->keyPartner().GetInstance("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"), instance);
    instance->SetCustomerUserId("device-1");
    instance->Connect();
    DeepLinkData received;
    instance->GetDeferredDeeplink([&](const DeepLinkData& data) { received = data; });
    instance->SubscribeMediationImpressions();
    // The link was requested but no time has passed, so nothing may have been delivered yet.
    EXPECT_TRUE(received.empty());
    Step(1);
    // TRUE stays in capitals: values under the prefix are passed on as text, not turned into
    // booleans.
    EXPECT_EQ(received, (DeepLinkData{{"campaign_name", "Summer"}, {"clicked_tenjin_link", "TRUE"}}));

    services->ads().SetSdkKey("key");
    services->ads().InitializeSdk();
    Step(1);
    services->ads().LoadInterstitial("inter");
    // A load latency of 0 still needs a frame before the advertisement can be shown.
    Frame();
    services->ads().ShowInterstitial("inter");
    // One second covers the display time of 0.5 seconds set above, so the advertisement has run
    // its course when the impression is counted.
    Step(1);
    EXPECT_EQ(instance->impressions(), 1);

    instance->SendEvent("launch_1");
    instance->OptOut();
    EXPECT_FALSE(instance->optedIn());
    EXPECT_THAT(instance->events(), ElementsAre("launch_1"));
    EXPECT_EQ(instance->connections(), 1);
    // The journal may show that a key was used but not its beginning.
    for (const auto& entry : services->journal().Find("partners.apikey"))
        EXPECT_EQ(entry.arg("apiKey").find("ABCDEFGH"), std::string::npos);
}

TEST_F(PartnersTest, AShutDownInstanceIsNoLongerLiveAndGetsNoDeepLink) {
    Make({"partners.deeplink.data.a=b"});
    auto instance = services->keyPartner().GetInstance("KEY");
    bool delivered = false;
    instance->GetDeferredDeeplink([&](const DeepLinkData&) { delivered = true; });
    EXPECT_TRUE(services->keyPartner().IsLive(instance));
    services->keyPartner().Shutdown();
    // The test gives up its own reference too, so it does not keep the instance alive when the
    // delayed link falls due.
    instance.reset();
    Step(1);
    EXPECT_FALSE(delivered);
    // After the shutdown the same key can be used again.
    EXPECT_NE(services->keyPartner().GetInstance("KEY"), nullptr);
}

TEST_F(PartnersTest, TheAppTokenPartnerStartsOnceAndOnlyWithAToken) {
    Make();
    AppTokenPartner& partner = services->tokenPartner();
    partner.Start({.appToken = ""});
    EXPECT_FALSE(partner.isStarted());
    partner.Start({"token", PartnerEnvironment::Production, true, PartnerLogLevel::Suppress});
    // The partner is already running, so this call must leave the first token and environment as
    // they are.
    partner.Start({"other"});
    EXPECT_TRUE(partner.isStarted());
    EXPECT_EQ(partner.config().appToken, "token");
    EXPECT_EQ(partner.config().environment, PartnerEnvironment::Production);
    auto starts = services->journal().Find("partners.apptoken", "Start");
    // The call with the empty token, the successful one and the repeated one are all journalled.
    // Index 2 is the repeated one.
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[2].result, "ignored");
}

TEST_F(PartnersTest, TheSocialPlatformInitialisesLaterAndReportsActivationOnlyWhenInitialised) {
    for (bool succeeds : {true, false}) {
        Make({std::string("social.initialize=") + (succeeds ? "true" : "false")});
        // Fetched after Make in each round, so the reference belongs to the services of that
        // round.
        SocialPlatform& social = services->social();
        int completions = 0;
        std::vector<bool> shown;
        social.Init([&] { ++completions; }, [&](bool isShown) { shown.push_back(isShown); });
        EXPECT_EQ(completions, 0);
        Step(0.5);
        // Completion is reported on failure as well, so a caller has to ask IsInitialized to learn
        // the outcome.
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(social.IsInitialized(), succeeds);
        social.ActivateApp();
        EXPECT_EQ(social.activations(), succeeds ? 1 : 0);
        social.SetGameShown(false);
        Frame();
        // The change of visibility is reported in both rounds, even when initialisation failed.
        EXPECT_THAT(shown, ElementsAre(false));
    }
}

}  // namespace
}  // namespace platform
