#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "framework/core/BaseManager.h"

namespace Varnel::Pubkit {

/// The ad policy: interstitials with a real-time interval between them, rewarded ads and the
/// banner, through the ad-mediation service. A format is enabled exactly when the configuration
/// gives it an ad unit identifier.
class AdsManager : public BaseManager {
    ENGINE_REFLECT(AdsManager, BaseManager)

    engine::Ref<engine::GameObject> iInterstitial;  ///< overlay shown before an interstitial with a delay
    engine::Ref<engine::GameObject> iLoader;        ///< spinner turned every frame
    engine::Ref<engine::GameObject> iBanner;        ///< placeholder active while the banner is meant to show
    float delayInterstitialOverride = -1.0f;

    /// The publisher's privacy-policy page, opened where no consent screen applies.
    static inline const std::string DATA_PRIVACY_URL = "https://www.varnel.games/privacy";
    /// Opens the consent screen for a player to whom consent rules apply, else the privacy page.
    void DisplayGDPR();
    /// Whether the ad-mediation service has reported that consent rules apply to this player.
    bool HasDataPrivacy() const;

    bool rewardedVisible() const { return _rewardedVisible; }
    bool interstitialVisible() const { return _interstitialVisible; }
    float delayInterstitial() const { return _delayInterstitial; }

    void Awake() override;
    void Update() override;

    /// Asks for an interstitial. When none is due `action` runs at once and the answer is false;
    /// otherwise `action` runs when the interstitial closes.
    bool ShowInterstitial(std::function<void()> action = nullptr, float delai = -1, bool force = false);
    /// The interstitial gate: first-request rule, enabled, interval (unless forced), readiness.
    bool IsInterstitial(bool force = false) const;
    float GetInterstitialDelay() const;
    bool IsInterstitialOrRewardedVisible() const { return _rewardedVisible || _interstitialVisible; }

    std::string GetInterstitialKey() const;
    std::string GetRewardedKey() const;
    std::string GetBannerKey() const;

private:
    bool _rewardedVisible = false;
    bool _interstitialVisible = false;
    float _delayInterstitial = 0;
    bool _isEnableInterstitial = false;
    bool _canDisplayInterstitial = false;
};

}  // namespace Varnel::Pubkit
