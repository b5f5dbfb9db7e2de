/*
 * Follows the simulated service's banner, interstitial and rewarded ad through the labels of the
 * screen that draws them. The steps build on each other: the banner loads, one interstitial is
 * declined, the next is shown and closed, and a rewarded ad comes last.
 */
#include "framework/ads/TestAdScreen.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsManager.h"
#include "framework/assembly/VNManager.h"
#include "tests/framework/FrameworkWorld.h"

using namespace Varnel::Pubkit;

// The shipped framework object, alone in its World, draws the simulated service's test ads.
TEST(TestAdScreenTest, AFullScreenTestAdShowsUntilItsCloseButtonAndTheBannerStripIsLabelled) {
    FrameworkWorld app;
    app.services().settings().Set("ads.displayDuration", "-1");  // up until the player closes it
    app.test().StepFrames(2);
    TestAdScreen& screen = *app.framework().gameObject().GetComponent<TestAdScreen>();
    EXPECT_EQ(screen.bannerLabel->text, "Loading ad…") << "the strip is never empty";
    app.test().StepSeconds(21);
    EXPECT_EQ(screen.bannerLabel->text, "Test banner");
    EXPECT_FALSE(screen.screen->activeSelf());

    AdsManager& ads = *app.framework().adsManager;
    int continued = 0;
    ads.ShowInterstitial([&] { ++continued; });  // the run's first request is declined
    ASSERT_TRUE(ads.ShowInterstitial([&] { ++continued; }));
    app.test().StepFrames(2);
    EXPECT_TRUE(screen.screen->activeSelf());
    // A search with rfind limited to position 0 tests for a prefix; the rest of the title is left
    // open.
    EXPECT_EQ(screen.title->text.rfind("Test interstitial\n", 0), 0u);
    EXPECT_EQ(screen.status->text, "");
    app.test().StepSeconds(5);
    EXPECT_TRUE(ads.interstitialVisible());
    // The declined request has already continued the game, while the second continuation waits for
    // the close button, which brings the count to 2.
    EXPECT_EQ(continued, 1);

    ASSERT_TRUE(app.Press("bCloseAd"));
    app.test().StepFrames(2);
    EXPECT_FALSE(screen.screen->activeSelf());
    EXPECT_EQ(continued, 2);
    // Game time must run at normal speed again once the ad is gone.
    EXPECT_EQ(engine::Time::timeScale(), 1);

    app.test().StepSeconds(1);
    ASSERT_TRUE(ads.ShowRewarded([](bool) {}));
    app.test().StepFrames(2);
    EXPECT_EQ(screen.title->text.rfind("Test rewarded ad\n", 0), 0u);
    // Two frames in, the countdown still reads the full 2 seconds; after 2 more seconds the reward
    // counts as earned although the ad is still up.
    EXPECT_EQ(screen.status->text, "Reward in 2 s");
    app.test().StepSeconds(2);
    EXPECT_EQ(screen.status->text, "Reward earned");
}
