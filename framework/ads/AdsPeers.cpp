#include "framework/ads/AdsPeers.h"

#include "framework/ads/AdsManager.h"
#include "platform/core/Services.h"

namespace Varnel::Pubkit::AdsPeers {

// The session report, the sound service and the consent screen join the framework object
// beside the ad policy; until they are on it these calls have nowhere to go.

void CountShow(const AdsManager&, AdFormat) {}
void CountClick(const AdsManager&, AdFormat) {}
void AddToSession(const AdsManager&, AdFormat, const AdData&) {}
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
