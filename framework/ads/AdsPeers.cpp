/*
 * Passes the ad policy's side effects on to the analytics, sound, rating and consent managers. It
 * holds no state: each call looks its manager up again in the given world, so no pointer outlives
 * a call.
 */
#include "framework/ads/AdsPeers.h"

#include "framework/ads/AdsManager.h"
#include "framework/backend/AnalyticsManager.h"
#include "framework/services/GdprManager.h"
#include "framework/services/RateManager.h"
#include "framework/services/SoundManager.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit::AdsPeers {

namespace {

AnalyticsManager* Analytics(const engine::World* world) { return BaseManager::FindManager<AnalyticsManager>(world); }

}  // namespace

void CountShow(const engine::World* world, AdFormat format) {
    AnalyticsManager* analytics = Analytics(world);
    if (!analytics) return;
    // There is no default case, so a format added to AdFormat without a case here would go
    // uncounted.
    switch (format) {
        case AdFormat::Interstitial: return analytics->InterstitialShow();
        case AdFormat::Rewarded: return analytics->RewardedShow();
        case AdFormat::Banner: return analytics->BannerShow();
    }
}

void CountClick(const engine::World* world, AdFormat format) {
    AnalyticsManager* analytics = Analytics(world);
    if (!analytics) return;
    switch (format) {
        case AdFormat::Interstitial: return analytics->InterstitialClick();
        case AdFormat::Rewarded: return analytics->RewardedClick();
        case AdFormat::Banner: return analytics->BannerClick();
    }
}

void AddToSession(const engine::World* world, AdFormat format, const AdData& data) {
    AnalyticsManager* analytics = Analytics(world);
    if (!analytics) return;
    // Bound by reference so that the append lands in the session itself; a copy would lose the
    // record.
    SessionData& session = analytics->GetSession();  // opens one when none is open
    switch (format) {
        case AdFormat::Interstitial: return session.ads_interstitial.push_back(data);
        case AdFormat::Rewarded: return session.ads_rewarded.push_back(data);
        case AdFormat::Banner: return session.ads_banner.push_back(data);
    }
}

// Nothing is counted here: AdsManager calls this when its holds go from 0 to 1 and UnPauseMusic
// when they return to 0, so two overlapping requests give one pause and one resume.
void PauseMusic(const engine::World* world) {
    if (SoundManager* sound = BaseManager::FindManager<SoundManager>(world)) sound->PauseMusic();
}

void UnPauseMusic(const engine::World* world) {
    if (SoundManager* sound = BaseManager::FindManager<SoundManager>(world)) sound->UnPauseMusic();
}

bool IsRateShown(const engine::World* world) {
    RateManager* rating = BaseManager::FindManager<RateManager>(world);
    // Without a rating manager the answer is false, so interstitials are not held back.
    return rating && rating->IsShow();
}

void ShowConsentScreen(const engine::World* world, std::function<void()> done) {
    // Returning here keeps the page from opening as well and `done` from being used after the
    // move.
    if (GdprManager* consent = BaseManager::FindManager<GdprManager>(world)) return consent->Show(std::move(done));
    if (platform::Services* services = platform::Services::Current())
        services->browser().OpenURL(AdsManager::DATA_PRIVACY_URL);
    // Runs even when no services could open the page, since DisplayGDPR restores the banner it hid
    // from this callback.
    if (done) done();
}

}  // namespace Varnel::Pubkit::AdsPeers
