#include "framework/ads/AdsManager.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/core/VNConfig.h"
#include "framework/core/VNDataManager.h"
#include "framework/core/VNManager.h"
#include "framework/services/GdprManager.h"
#include "platform/core/Services.h"

namespace Varnel::Pubkit {

void AdsManager::Reflect(engine::TypeBuilder<AdsManager>& type) {
    type.Field("iInterstitial", &AdsManager::iInterstitial)
        .Field("iLoader", &AdsManager::iLoader)
        .Field("iBanner", &AdsManager::iBanner);
}

void AdsManager::Awake() {
    VNManager* framework = vnManager();
    if (framework) framework->adsManager = this;
    if (iBanner) iBanner->SetActive(false);
    if (iInterstitial) iInterstitial->SetActive(false);
    if (GetInterstitialKey().empty() && GetRewardedKey().empty() && GetBannerKey().empty()) {
        VNConfig::LogWarning("[Ads] not init");
        return;
    }
    // No mediation service is started by this policy yet: every format stays disabled, so every
    // request is declined and its continuation runs at once.
}

void AdsManager::Update() {
    if (iLoader) iLoader->transform().Rotate(engine::math::kForward, engine::Time::deltaTime() * -270.0f);
    if (_delayInterstitial > 0) _delayInterstitial -= engine::Time::unscaledDeltaTime();
}

bool AdsManager::IsInterstitial(bool force) const {
    if (!_canDisplayInterstitial || !_isEnableInterstitial) return false;
    if (_delayInterstitial > 0 && !force) return false;
    return false;  // nothing loads an interstitial without a mediation service
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float, bool force) {
    if (!IsInterstitial(force)) {
        _canDisplayInterstitial = true;
        if (action) action();
        return false;
    }
    return false;
}

float AdsManager::GetInterstitialDelay() const {
    if (delayInterstitialOverride >= 0) return delayInterstitialOverride;
    VNManager* framework = vnManager();
    return framework && framework->vnConfig ? framework->vnConfig->InterstitialInterval : 20.0f;
}

static const VNConfig* Config(const BaseManager& manager) {
    VNManager* framework = manager.vnManager();
    return framework ? framework->vnConfig.get() : nullptr;
}

std::string AdsManager::GetInterstitialKey() const { return Config(*this) ? Config(*this)->AndroidInterstitial : ""; }
std::string AdsManager::GetRewardedKey() const { return Config(*this) ? Config(*this)->AndroidRewarded : ""; }
std::string AdsManager::GetBannerKey() const { return Config(*this) ? Config(*this)->AndroidBanner : ""; }

bool AdsManager::HasDataPrivacy() const {
    platform::Services* services = platform::Services::Current();
    return services && services->ads().IsInitialized() &&
           services->ads().GetSdkConfiguration().consentDialogState == platform::ConsentDialogState::Applies;
}

void AdsManager::DisplayGDPR() {
    platform::Services* services = platform::Services::Current();
    VNManager* framework = vnManager();
    if (!HasDataPrivacy() || !framework || !framework->gdprManager) {
        if (services) services->browser().OpenURL(DATA_PRIVACY_URL);
        return;
    }
    framework->gdprManager->Show([] {
        // The possibly changed ads consent goes to the mediation service at once.
        platform::Services* current = platform::Services::Current();
        VNManager* owner = VNManager::instance();
        if (!current || !owner || !owner->dataManager) return;
        current->ads().SetHasUserConsent(owner->dataManager->GetGdprAds());
        current->ads().SetIsAgeRestrictedUser(false);
    });
}

}  // namespace Varnel::Pubkit
