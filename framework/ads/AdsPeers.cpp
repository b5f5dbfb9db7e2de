#include "framework/ads/AdsPeers.h"

#include "framework/ads/AdsManager.h"
#include "framework/backend/AnalyticsManager.h"
#include "framework/core/VNManager.h"
#include "framework/services/GdprManager.h"
#include "framework/services/RateManager.h"
#include "framework/services/SoundManager.h"
#include "platform/core/Services.h"

namespace Varnel::Pubkit::AdsPeers {

namespace {

AnalyticsManager* Analytics(const AdsManager& ads) {
    VNManager* framework = ads.vnManager();
    return framework ? framework->analyticsManager.get() : nullptr;
}

}  // namespace

void CountShow(const AdsManager& ads, AdFormat format) {
    AnalyticsManager* analytics = Analytics(ads);
    if (!analytics) return;
    switch (format) {
        case AdFormat::Interstitial: return analytics->InterstitialShow();
        case AdFormat::Rewarded: return analytics->RewardedShow();
        case AdFormat::Banner: return analytics->BannerShow();
    }
}

void CountClick(const AdsManager& ads, AdFormat format) {
    AnalyticsManager* analytics = Analytics(ads);
    if (!analytics) return;
    switch (format) {
        case AdFormat::Interstitial: return analytics->InterstitialClick();
        case AdFormat::Rewarded: return analytics->RewardedClick();
        case AdFormat::Banner: return analytics->BannerClick();
    }
}

void AddToSession(const AdsManager& ads, AdFormat format, const AdData& data) {
    AnalyticsManager* analytics = Analytics(ads);
    if (!analytics) return;
    SessionData& session = analytics->GetSession();  // opens one when none is open
    switch (format) {
        case AdFormat::Interstitial: return session.ads_interstitial.push_back(data);
        case AdFormat::Rewarded: return session.ads_rewarded.push_back(data);
        case AdFormat::Banner: return session.ads_banner.push_back(data);
    }
}

void PauseMusic(const AdsManager& ads) {
    VNManager* framework = ads.vnManager();
    if (framework && framework->soundManager) framework->soundManager->PauseMusic();
}

void UnPauseMusic(const AdsManager& ads) {
    VNManager* framework = ads.vnManager();
    if (framework && framework->soundManager) framework->soundManager->UnPauseMusic();
}

bool IsRateShown(const AdsManager& ads) {
    VNManager* framework = ads.vnManager();
    return framework && framework->rateManager && framework->rateManager->IsShow();
}

void ShowConsentScreen(const AdsManager& ads, std::function<void()> done) {
    VNManager* framework = ads.vnManager();
    if (framework && framework->gdprManager) return framework->gdprManager->Show(std::move(done));
    if (platform::Services* services = platform::Services::Current())
        services->browser().OpenURL(AdsManager::DATA_PRIVACY_URL);
    if (done) done();
}

}  // namespace Varnel::Pubkit::AdsPeers
