/*
 * Mirrors the mediation service's state on screen by polling it in each LateUpdate, with no ad
 * state of its own beyond whether the screen was shown last frame. The close button changes
 * nothing here directly: it asks the service to close the ad, and the screen goes once LateUpdate
 * finds no displayed ad.
 */
#include "framework/ads/TestAdScreen.h"

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsManager.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit {

void TestAdScreen::Reflect(engine::TypeBuilder<TestAdScreen>& type) {
    type.Field("screen", &TestAdScreen::screen)
        .Field("title", &TestAdScreen::title)
        .Field("status", &TestAdScreen::status)
        .Field("bCloseAd", &TestAdScreen::bCloseAd)
        .Field("bannerLabel", &TestAdScreen::bannerLabel);
}

void TestAdScreen::Awake() {
    // Hidden at the start to match _shown, which begins as false; LateUpdate acts on differences
    // alone.
    if (screen) screen->SetActive(false);
    if (bCloseAd) bCloseAd->onClick.Add([this] { OnClose(); }, this);
}

void TestAdScreen::OnClose() {
    if (platform::Services* services = platform::Services::Current()) services->ads().CloseAd();
}

void TestAdScreen::LateUpdate() {
    platform::Services* services = platform::Services::Current();
    if (!services) return;
    const platform::AdMediation& ads = services->ads();
    const std::optional<platform::ScreenAd>& ad = ads.screenAd();
    bool showing = ad && ad->displayed;
    // SetActive runs on a change, not in every frame.
    if (showing != _shown && screen) screen->SetActive(showing);
    _shown = showing;
    if (showing) {
        if (title) title->text = std::string(ad->rewarded ? "Test rewarded ad" : "Test interstitial") + "\n" + ad->info.networkName;
        if (status) {
            // Seconds still to wait, rounded up for display: 5 to wait with 1.3 elapsed leaves 3.7
            // and reads "4 s", so the countdown never shows 0.
            double left = services->settings().GetNumber("ads.rewarded.rewardAfter") - (services->scheduler().now() - ad->displayedAt);
            status->text = !ad->rewarded ? "" : left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                                                          : "Reward earned";
        }
    }
    AdsManager* policy = FindManager<AdsManager>();
    if (bannerLabel && policy) {
        platform::BannerState banner = ads.bannerState(policy->GetBannerKey());
        // The strip shows from the start; until its first ad has loaded it says so, not nothing.
        bannerLabel->text = banner.loaded ? "Test banner" : "Loading ad…";
    }
}

}  // namespace Varnel::Pubkit
