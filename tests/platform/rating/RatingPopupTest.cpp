/*
 * Drives the rating popup and its neighbouring services through one simulated services object,
 * with no real waiting. Each test calls Make with its settings before touching services, then
 * moves the clock with Step and checks return values, popup state or the journal.
 */
#include "platform/rating/RatingPopup.h"

#include <gtest/gtest.h>

#include "tests/platform/ServicesFixture.h"

namespace platform {
namespace {

class RatingPopupTest : public testing::ServicesTest {};

TEST_F(RatingPopupTest, ItsOwnConditionsDecideUnlessForced) {
    Make({"rating.minRequests=2", "rating.maxShows=2", "rating.cooldown=10"});
    RatingPopup& popup = services->rating();
    EXPECT_FALSE(popup.Show());  // first request: too early
    EXPECT_TRUE(popup.Show());
    EXPECT_TRUE(popup.isShowing());
    EXPECT_FALSE(popup.Show(true));  // already on screen
    EXPECT_TRUE(popup.Respond(RatingPopup::Answer::Later));
    EXPECT_FALSE(popup.isShowing());
    Step(5);
    EXPECT_FALSE(popup.Show());  // inside the cooldown
    // 5 + 6 = 11 since the last show and answer, just past the cooldown of 10.
    Step(6);
    EXPECT_TRUE(popup.Show());
    popup.Respond(RatingPopup::Answer::Later);
    // Waiting out the cooldown again leaves maxShows=2 as the reason for the refusal.
    Step(11);
    EXPECT_FALSE(popup.Show());  // the run's shows are used up
    EXPECT_TRUE(popup.Show(true));
    popup.Respond(RatingPopup::Answer::Never);
    // The previous answer closed the popup, so there is nothing left to respond to.
    EXPECT_FALSE(popup.Respond(RatingPopup::Answer::Rate));
    // Two ordinary shows plus the forced one: forcing passes the limit but still counts.
    EXPECT_EQ(popup.shows(), 3);
}

TEST_F(RatingPopupTest, AutoCloseTakesItOffTheScreen) {
    Make({"rating.autoClose=2"});
    services->rating().Show();
    Step(1.9);
    EXPECT_TRUE(services->rating().isShowing());
    // Brings the total to 2.1, past the limit of 2; the margins avoid testing the exact boundary.
    Step(0.2);
    EXPECT_FALSE(services->rating().isShowing());
}

TEST_F(RatingPopupTest, HapticsAndNotificationsAreRecorded) {
    Make();
    Step(1);
    services->haptics().Play(HapticPreset::LightImpact);
    services->haptics().Play(HapticPreset::Warning);
    ASSERT_EQ(services->haptics().played().size(), 2u);
    EXPECT_EQ(services->haptics().played()[1].preset, HapticPreset::Warning);
    EXPECT_NEAR(services->haptics().played()[0].time, 1.0, 1e-9);
    EXPECT_EQ(services->journal().Find("haptics", "Play")[0].arg("preset"), "LightImpact");
    EXPECT_EQ(services->notifications().GetStatus(), "");
    services->notifications().DeleteNotification("daily");
    EXPECT_EQ(services->journal().Count("notifications", "DeleteNotification"), 1u);
}

}  // namespace
}  // namespace platform
