/*
 * Plays the consent screen through its real buttons and checks what reaches the simulated ad
 * service. The banner's state is read both from the service and from the ads manager, since a
 * banner covered by the screen differs from one hidden on request.
 */
#include <gtest/gtest.h>

#include "engine/ui/Toggle.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/VNDataManager.h"
#include "framework/assembly/VNManager.h"
#include "framework/services/GdprManager.h"
#include "tests/framework/FrameworkWorld.h"

using namespace Varnel::Pubkit;

namespace {

// The shipped framework object alone, for a player to whom consent rules apply, once the mediation service is up.
class AdsConsentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The setting has to be in place before time advances and the mediation service comes up.
        // The assertion below stops a test from running for a player without consent rules.
        app.services().settings().Set("ads.consentDialogState", "1");
        app.test().StepSeconds(1);
        ASSERT_TRUE(ads().hasDataPrivacy());
    }
    AdsManager& ads() { return *app.framework().adsManager; }
    GdprManager& consent() { return *app.framework().gdprManager; }
    bool BannerShown() { return app.services().ads().bannerState(ads().GetBannerKey()).visible; }
    // Each press is followed by a frame so that the next step's button can be found. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void DeclineAdsConsent() {
        for (const char* button : {"bS1No", "bS2Next"}) {
            ASSERT_TRUE(app.Press(button)) << button;
            app.test().StepFrame();
        }
        consent().togAds->setIsOn(false);
        ASSERT_TRUE(app.Press("bS3Accept"));
        app.test().StepFrame();
    }

    FrameworkWorld app;
};

}  // namespace

TEST_F(AdsConsentTest, TheConsentScreenHidesTheBannerAndItsChoiceReachesTheServiceAtOnce) {
    ASSERT_TRUE(BannerShown());
    ads().DisplayGDPR();
    app.test().StepFrame();
    EXPECT_TRUE(consent().isShown());
    EXPECT_FALSE(BannerShown());
    // The choice is offered on the framework's own screen, with no web page opened.
    EXPECT_TRUE(app.services().browser().opened().empty());
    DeclineAdsConsent();
    EXPECT_FALSE(consent().isShown());
    EXPECT_FALSE(app.services().ads().HasUserConsent());
    EXPECT_TRUE(BannerShown());
    EXPECT_FALSE(ads().bannerHidden());
}

TEST_F(AdsConsentTest, ABannerHiddenBeforeTheScreenStaysHiddenAfterIt) {
    ads().HideBanner(true);
    ads().DisplayGDPR();
    app.test().StepFrame();
    DeclineAdsConsent();
    EXPECT_FALSE(BannerShown());
    // The manager still reports the earlier request, so closing the screen did not undo it.
    EXPECT_TRUE(ads().bannerHidden());
}
