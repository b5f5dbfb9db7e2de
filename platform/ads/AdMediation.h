#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "platform/ads/AdEvents.h"
#include "platform/ads/BannerState.h"
#include "platform/ads/SdkConfiguration.h"
#include "platform/core/SimRandom.h"

namespace platform {

class Journal;
class SimScheduler;
class SimSettings;

/// The full-screen ad on screen.
struct ScreenAd {
    bool rewarded = false;         ///< a rewarded ad, else an interstitial
    std::string adUnitIdentifier;
    AdInfo info;
    bool displayed = false;        ///< the displayed notification has been delivered
    double displayedAt = 0;        ///< real time it was displayed, seconds
};

/// The ad-mediation service, simulated: interstitials, rewarded ads and banners per ad unit, with
/// fill rate, latencies, time on screen, rewards, revenue, networks, consent state and country set
/// by the simulation settings and decided by its own seeded generator. Calls never notify at once:
/// every notification is delivered on the main thread during a later frame, one at a time, and an
/// ad's displayed always precedes its hidden. A script (or a player, in the window build) closes
/// and clicks ads. Main thread only.
class AdMediation {
public:
    AdMediation(const SimSettings& settings, SimScheduler& scheduler, Journal& journal, uint64_t seed);

    // Start-up
    /// Raised once initialisation completes, with the configuration.
    engine::Event<const SdkConfiguration&> OnSdkInitializedEvent;
    /// Sets the SDK key (a secret: it is never logged or journalled in the clear).
    void SetSdkKey(const std::string& sdkKey);
    /// Sets the user identifier.
    void SetUserId(const std::string& userId);
    /// Switches verbose logging of the service's calls.
    void SetVerboseLogging(bool enabled);
    /// Starts initialisation; OnSdkInitializedEvent follows unless the settings say it never does.
    void InitializeSdk();
    /// Whether initialisation has completed.
    bool IsInitialized() const { return _configuration.isSuccessfullyInitialized; }
    /// The current configuration (empty before initialisation).
    SdkConfiguration GetSdkConfiguration() const { return _configuration; }

    // Privacy
    /// Sets whether the user consents to personalised ads.
    void SetHasUserConsent(bool consent);
    /// The consent flag last set.
    bool HasUserConsent() const { return _hasUserConsent; }
    /// Sets whether the user is age-restricted.
    void SetIsAgeRestrictedUser(bool restricted);
    /// The age-restriction flag last set.
    bool IsAgeRestrictedUser() const { return _ageRestricted; }
    /// Opens the mediation debugging screen.
    void ShowMediationDebugger();

    // Interstitials and rewarded ads
    FullscreenAdEvents Interstitial;  ///< interstitial notifications
    RewardedAdEvents Rewarded;        ///< rewarded-ad notifications
    void LoadInterstitial(const std::string& adUnitId);                ///< loads one interstitial
    bool IsInterstitialReady(const std::string& adUnitId) const;       ///< loaded and not yet shown
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                          const std::string& customData = "");         ///< shows the loaded one
    void LoadRewardedAd(const std::string& adUnitId);                  ///< loads one rewarded ad
    bool IsRewardedAdReady(const std::string& adUnitId) const;         ///< loaded and not yet shown
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                        const std::string& customData = "");           ///< shows the loaded one

    // Banners
    BannerAdEvents Banner;  ///< banner notifications
    void CreateBanner(const std::string& adUnitId, BannerPosition position);     ///< creates and loads it
    void SetBannerPlacement(const std::string& adUnitId, const std::string& placement);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);

    // What is on screen, and what a script or player does there
    /// The full-screen ad on screen, if any.
    const std::optional<ScreenAd>& screenAd() const { return _screen; }
    /// The banner of `adUnitId` (a default state when never created).
    BannerState bannerState(const std::string& adUnitId) const;
    /// Whether the debugging screen is open.
    bool isDebuggerShown() const { return _debuggerShown; }
    /// Closes the full-screen ad on screen; false when there is none.
    bool CloseAd();
    /// Clicks the full-screen ad on screen; false when there is none.
    bool ClickAd();
    /// Clicks the banner of `adUnitId`; false when it shows no ad.
    bool ClickBanner(const std::string& adUnitId);
    /// Closes the debugging screen.
    void CloseMediationDebugger() { _debuggerShown = false; }

private:
    enum class UnitState { Idle, Loading, Ready, Showing };
    struct Unit {
        UnitState state = UnitState::Idle;
        AdInfo info;
    };

    Unit& UnitOf(bool rewarded, const std::string& adUnitId);
    const Unit* FindUnit(bool rewarded, const std::string& adUnitId) const;
    FullscreenAdEvents& EventsOf(bool rewarded) { return rewarded ? Rewarded : Interstitial; }
    void Load(bool rewarded, const std::string& adUnitId);
    void Show(bool rewarded, const std::string& adUnitId, const std::string& placement);
    void Displayed(uint64_t show);
    void Close(uint64_t show);
    void LoadBanner(const std::string& adUnitId);
    void PayBanner(const std::string& adUnitId);
    void ScheduleBannerRefresh(const std::string& adUnitId);
    AdInfo MakeInfo(const char* format, const std::string& adUnitId);
    bool Fills();
    bool DisplayFails();
    void Call(const std::string& name, const std::string& adUnitId, const std::string& result = {});
    void Notify(const std::string& name, const std::string& adUnitId, const AdInfo* info = nullptr,
                const AdError* error = nullptr);

    const SimSettings& _settings;
    SimScheduler& _scheduler;
    Journal& _journal;
    SimRandom _random;
    std::string _sdkKey;
    bool _verbose = false;
    bool _initializing = false;
    bool _hasUserConsent = false;
    bool _ageRestricted = false;
    bool _debuggerShown = false;
    SdkConfiguration _configuration;
    std::map<std::string, Unit> _units;
    std::map<std::string, BannerState> _banners;
    std::map<std::string, AdInfo> _bannerInfo;
    std::optional<ScreenAd> _screen;
    uint64_t _show = 0;  // numbers each show, so a late close of an earlier one is ignored
    uint64_t _creative = 0;
};

}  // namespace platform
