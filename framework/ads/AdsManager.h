#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "framework/ads/AdFormat.h"
#include "framework/backend/AdData.h"
#include "framework/backend/AdsReportFacts.h"
#include "framework/core/BaseManager.h"
#include "framework/services/PrivacyDisplay.h"
#include "platform/ads/AdMediation.h"

namespace Varnel::Pubkit {

/// Whether closing a rewarded ad restarts the interstitial interval, over the configuration.
enum class RewardedResetDelayOverride { NoOverride = 0, True = 1, False = 2 };

/// The ad policy: interstitials with a real-time interval between them, rewarded ads with their
/// outcome and the banner, through the ad-mediation service, which it starts with the player's
/// consent. A format is enabled exactly when the configuration gives it an ad unit identifier.
/// While a full-screen ad shows, game time stands still and the music is paused; every request's
/// continuation (or outcome) runs exactly once, whether the ad closes, fails or never shows.
struct VNConfig;

class AdsManager : public BaseManager, public PrivacyDisplay, public AdsReportFacts {
    ENGINE_REFLECT(AdsManager, BaseManager)

    static inline const std::string BANNER_PLACEMENT = "MY_BANNER_PLACEMENT";
    /// Seconds of game time before a failed load is tried again.
    static constexpr float kLoadRetrySeconds = 2.0f;

    engine::Ref<engine::GameObject> iInterstitial;  ///< overlay shown before an interstitial with a delay
    engine::Ref<engine::GameObject> iLoader;        ///< spinner turned every frame
    engine::Ref<engine::GameObject> iBanner;        ///< placeholder active while the banner is meant to show
    /// When 0 or more, replaces the configured interval (seconds).
    float delayInterstitialOverride = -1.0f;
    RewardedResetDelayOverride rewardedResetDelayOverride = RewardedResetDelayOverride::NoOverride;
    /// Consent-flow state of the other mobile platform; analytics reads them.
    bool isConsentFlowShown = false;
    int consentFlowStatus = 0;

    bool rewardedVisible() const { return _rewarded.visible; }
    bool interstitialVisible() const { return _interstitial.visible; }
    /// Seconds of real time left before the next interstitial is allowed.
    float delayInterstitial() const { return _delayInterstitial; }
    bool IsInterstitialOrRewardedVisible() const override { return _rewarded.visible || _interstitial.visible; }
    bool IsConsentFlowShown() const override { return isConsentFlowShown; }
    int ConsentFlowStatus() const override { return consentFlowStatus; }

    void Awake() override;
    void Start() override;
    void Update() override;

    // Interstitials
    /// Asks for an interstitial. When none may show, `action` runs at once and the answer is false;
    /// otherwise it runs once the interstitial has closed (or failed to show). A `delai` of 0 or more
    /// shows the overlay; above 0 the show waits that many seconds of game time.
    bool ShowInterstitial(std::function<void()> action = nullptr, float delai = -1, bool force = false);
    /// The gate: a request declined before in this run, enabled, the interval over (unless
    /// forced), no rating prompt, an interstitial ready.
    bool IsInterstitial(bool force = false) const;
    /// Seconds of real time between interstitials.
    float GetInterstitialDelay() const;
    void LoadInterstitial();

    // Rewarded ads
    /// Shows a rewarded ad; `action` gets true only when the reward was earned, false at once when
    /// none is ready.
    bool ShowRewarded(std::function<void(bool)> action);
    bool IsRewardBasedVideo() const;
    void LoadRewardedAd();

    // Banner
    /// Hides (true) or shows (false) the banner.
    void HideBanner(bool hide);
    /// Whether the banner is meant to be hidden.
    bool bannerHidden() const { return _bannerHide; }

    /// Stand the game still / let it run again, as a full-screen ad does.
    void TimeScaleOff();
    void TimeScaleOn();

    void InitializeBannerAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();

    // Service start, consent and revenue
    void InitMax();
    void OnSdkInitializedEvent(const platform::SdkConfiguration& configuration);
    /// Hands the stored ads consent to the service.
    void InitConsent();
    /// Loads the revenue table and sets up the three formats.
    void InitAds();
    void InitConsentAndAds();
    /// Opens the consent screen where consent rules apply, else the privacy-policy page.
    void DisplayGDPR() override;
    /// The record of one paid impression.
    AdData OnAdRevenuePaidEvent(const std::string& adUnitId, const platform::AdInfo& info) const;
    std::string GetAppTrackingStatus() const override { return ""; }

    std::string GetInterstitialKey() const;
    std::string GetRewardedKey() const;
    std::string GetBannerKey() const;
    std::string GetAmazonAppID() const;
    std::string GetAmazonInterstitialKey() const;
    std::string GetAmazonRewardedKey() const;
    std::string GetAmazonBannerKey() const;

    /// Whether the service reported that consent rules apply to this player.
    bool hasDataPrivacy() const { return _hasDataPrivacy; }
    /// The revenue of every paid impression so far, summed per ad network, kept across launches.
    const std::map<std::string, double>& revenueTable() const { return _tooSmallRevenuesGT; }
    /// Whether the music is paused for a full-screen ad of this policy.
    bool musicPausedForAd() const { return _musicHolds > 0; }

private:
    // Where a full-screen request stands: asked (shown or scheduled) or on screen. A notification
    // that does not fit (a second hidden, a failure of a show never asked) changes nothing.
    enum class Showing { None, Asked, OnScreen };
    // One full-screen format's request. Both formats go through one lifecycle (displayed, closed,
    // failed to display, clicked, paid); only what ends a request differs (Finish).
    struct FullscreenAd {
        AdFormat format;
        Showing showing = Showing::None;
        bool visible = false;
    };

    platform::AdMediation* Mediation() const;
    const VNConfig* Config() const;
    /// Whether the managers that the start reads, where this object holds them, have registered.
    bool PeersAwake() const;
    /// Starts the measurement partners, then the ad-mediation service.
    void StartServices();
    void SubscribeFullscreen(platform::FullscreenAdEvents& events, FullscreenAd& ad);
    void SubscribeBanner(platform::AdMediation& ads);
    void ShowInterstitialNow();
    void FreezeForAd();
    void ReleaseAfterAd();
    void PauseMusic();
    void UnPauseMusic();
    bool IsRateShown() const;
    void RecordRevenue(AdFormat format, const std::string& adUnitId, const platform::AdInfo& info);

    void LoadFullscreen(const FullscreenAd& ad);
    void OnFullscreenDisplayed(FullscreenAd& ad);
    void OnFullscreenDisplayFailed(FullscreenAd& ad, const platform::AdError& error);
    /// The request is over: nothing on screen, the game's time back once no other ad shows.
    void EndFullscreen(FullscreenAd& ad);
    /// What ends a request of `ad`'s format, `closed` by the player or failed to display.
    void Finish(const FullscreenAd& ad, bool closed);
    void FinishInterstitial(bool closed);
    void FinishRewarded(bool closed);
    void OnRewardedReceivedReward(const std::string& adUnitId, const platform::AdReward& reward,
                                  const platform::AdInfo& info);

    FullscreenAd _interstitial{AdFormat::Interstitial};
    FullscreenAd _rewarded{AdFormat::Rewarded};
    std::function<void(bool)> aRewarded;
    std::function<void()> aInterstitial;
    bool _finishRewarded = false;
    float _delayInterstitial = 0;
    bool _isEnableRewarded = false;
    bool _isEnableInterstitial = false;
    bool _isEnableBanner = false;
    bool _bannerHide = true;
    bool _canDisplayInterstitial = false;
    float _onDisplayTimeScale = 0;
    bool _hasDataPrivacy = false;
    bool _startAtFirstFrame = false;
    platform::SdkConfiguration _sdkConfiguration;
    std::map<std::string, double> _tooSmallRevenuesGT;

    bool _timeFrozen = false;  // the time scale is 0 because of an ad, _onDisplayTimeScale holds the game's
    int _musicHolds = 0;  // full-screen requests that keep the music paused
};

}  // namespace Varnel::Pubkit
