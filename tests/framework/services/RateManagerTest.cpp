/*
 * Checks that the rating popup is set up at start only when RateBoxShow is on, and that a finished
 * game then opens it only after a win. Show(true) opens it even with the feature off.
 */
#include <gtest/gtest.h>

#include "framework/services/PushNotificationManager.h"
#include "framework/services/RateManager.h"
#include "tests/framework/FrameworkFixture.h"

using namespace Varnel::Pubkit;

TEST(RateManager, WhenEnabledItConfiguresThePopupAndOpensItAfterAWinOnly) {
    FrameworkFixture fixture;
    VNConfig config;
    config.RateBoxShow = true;
    config.appleId = "1234567";
    RateManager* rating = nullptr;
    fixture.Start(config, [&](engine::GameObject& root) { rating = root.AddComponent<RateManager>(); });
    platform::RatingPopup& popup = fixture.services->rating();
    EXPECT_EQ(popup.appleAppId, "1234567");
    EXPECT_EQ(popup.androidPackageName, "com.varnel.parasol");
    // The lost game comes first, because a popup already opened by the win would hide whether a
    // loss opens it too.
    rating->OnGameFinished(false);
    EXPECT_FALSE(rating->IsShow());
    rating->OnGameFinished(true);
    EXPECT_TRUE(rating->IsShow());
}

TEST(RateManager, WhenDisabledNothingIsConfiguredAndAWinOpensNothing) {
    FrameworkFixture fixture;
    RateManager* rating = nullptr;
    PushNotificationManager* notifications = nullptr;
    fixture.Start(VNConfig{}, [&](engine::GameObject& root) {
        rating = root.AddComponent<RateManager>();
        notifications = root.AddComponent<PushNotificationManager>();
    });
    // With the feature on, this name is filled in without the config naming it, so an empty one
    // shows that the setup was skipped.
    EXPECT_TRUE(fixture.services->rating().androidPackageName.empty());
    rating->OnGameFinished(true);
    EXPECT_FALSE(rating->IsShow());
    rating->Show(true);  // a forced request opens it all the same
    EXPECT_TRUE(rating->IsShow());
    EXPECT_EQ(notifications->GetStatus(), "");
}
