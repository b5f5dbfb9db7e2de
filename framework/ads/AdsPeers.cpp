#include "framework/ads/AdsPeers.h"

#include "framework/ads/AdsManager.h"
#include "framework/backend/AnalyticsManager.h"
#include "framework/core/VNManager.h"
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

// The sound service and the consent screen join the framework object beside the ad policy;
// until they are on it these calls have nowhere to go.
void PauseMusic(const AdsManager&) {}
void UnPauseMusic(const AdsManager&) {}

bool IsRateShown(const AdsManager&) {
    platform::Services* services = platform::Services::Current();
    return services && services->rating().isShowing();
}

void ShowConsentScreen(const AdsManager&, std::function<void()> done) {
    if (platform::Services* services = platform::Services::Current())
        services->browser().OpenURL(AdsManager::DATA_PRIVACY_URL);
    if (done) done();
}

}  // namespace Varnel::Pubkit::AdsPeers
