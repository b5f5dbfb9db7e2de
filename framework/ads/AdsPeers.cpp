#include "framework/ads/AdsPeers.h"

#include "framework/ads/AdsManager.h"
#include "framework/backend/AnalyticsManager.h"
#include "framework/services/GdprManager.h"
#include "framework/services/RateManager.h"
#include "framework/services/SoundManager.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit::AdsPeers {

namespace {

AnalyticsManager* Analytics() { return BaseManager::FindManager<AnalyticsManager>(); }

}  // namespace

void CountShow(AdFormat format) {
    AnalyticsManager* analytics = Analytics();
    if (!analytics) return;
    switch (format) {
        case AdFormat::Interstitial: return analytics->InterstitialShow();
        case AdFormat::Rewarded: return analytics->RewardedShow();
        case AdFormat::Banner: return analytics->BannerShow();
    }
}

void CountClick(AdFormat format) {
    AnalyticsManager* analytics = Analytics();
    if (!analytics) return;
    switch (format) {
        case AdFormat::Interstitial: return analytics->InterstitialClick();
        case AdFormat::Rewarded: return analytics->RewardedClick();
        case AdFormat::Banner: return analytics->BannerClick();
    }
}

void AddToSession(AdFormat format, const AdData& data) {
    AnalyticsManager* analytics = Analytics();
    if (!analytics) return;
    SessionData& session = analytics->GetSession();  // opens one when none is open
    switch (format) {
        case AdFormat::Interstitial: return session.ads_interstitial.push_back(data);
        case AdFormat::Rewarded: return session.ads_rewarded.push_back(data);
        case AdFormat::Banner: return session.ads_banner.push_back(data);
    }
}

void PauseMusic() {
    if (SoundManager* sound = BaseManager::FindManager<SoundManager>()) sound->PauseMusic();
}

void UnPauseMusic() {
    if (SoundManager* sound = BaseManager::FindManager<SoundManager>()) sound->UnPauseMusic();
}

bool IsRateShown() {
    RateManager* rating = BaseManager::FindManager<RateManager>();
    return rating && rating->IsShow();
}

void ShowConsentScreen(std::function<void()> done) {
    if (GdprManager* consent = BaseManager::FindManager<GdprManager>()) return consent->Show(std::move(done));
    if (platform::Services* services = platform::Services::Current())
        services->browser().OpenURL(AdsManager::DATA_PRIVACY_URL);
    if (done) done();
}

}  // namespace Varnel::Pubkit::AdsPeers
