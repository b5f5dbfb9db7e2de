#include "framework/ads/AdsManager.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/core/VNConfig.h"
#include "framework/core/VNManager.h"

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

}  // namespace Varnel::Pubkit
