#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/content/TypeInfo.h"

namespace Varnel::Pubkit {

/// A notification scheduled automatically (kept for the other mobile platform; unused here).
struct VNConfigNotification {
    ENGINE_REFLECT(VNConfigNotification, engine::NoBase)
    std::string key;
    std::string title;
    std::string message;
    int minutes = 0;
    bool repeats = false;
    bool optionAlert = false;
    bool optionSound = false;
    bool optionBadge = false;
    int numberBadge = 0;
};

/// The framework's authored configuration ("VNConfigData"): the game's identity at the publisher,
/// ad unit identifiers, the interstitial interval, A/B samples, partner and feature switches and
/// the log categories. Read-only at run time, but for the debug switch-off outside test builds.
struct VNConfig {
    ENGINE_REFLECT(VNConfig, engine::NoBase)

    static inline const std::string VERSION = "1.38.0";

    // A text the record leaves out reads as "": an absent ad unit identifier disables its format
    // instead of enabling it with no identifier.
    std::string gameVnId;
    bool Vibration = false;
    bool VibrationDebugLog = false;
    bool SoundEffect = false;
    bool SoundMusic = false;
    bool NotifAuthorizationAlert = true;
    bool NotifAuthorizationBadge = true;
    bool NotifAuthorizationSound = true;
    std::vector<VNConfigNotification> NotificationsAuto;
    int ABVersion = 1;
    std::string ABForcedSample;
    std::vector<std::string> ABSamples;
    bool ABDebugLog = true;
    bool RateBoxShow = false;
    bool BannerDisplayOnInit = true;
    bool BannerDisplayOnInitEditor = true;
    float InterstitialInterval = 20.0f;
    bool rewardedResetDelay = false;
    int activeLogs = 0;  ///< VNLogCategories flags
    std::string Name;
    std::string FbAppId;
    std::string FbClientToken;
    std::string appleId;
    bool MmpAdjust = true;
    std::string MmpAdjustAppToken;
    bool MmpTenjin = true;
    std::string AdMobAndroidAppId;
    std::string AdMobIosAppId;
    std::string IosInterstitial, IosRewarded, IosBanner;
    std::string AndroidInterstitial, AndroidRewarded, AndroidBanner;
    std::string AmazonIosAppID, AmazonIosInterstitial, AmazonIosRewarded, AmazonIosBanner;
    std::string AmazonAndroidAppID, AmazonAndroidInterstitial, AmazonAndroidRewarded, AmazonAndroidBanner;
    // Account secrets: passed to the services that need them, never logged, masked in the journal.
    std::string AdsSdkKey;       ///< the ad-mediation service's SDK key
    std::string MmpTenjinApiKey;  ///< the API key of the partner started with an API key

    /// The device's unique identifier as the platform reports it.
    std::string deviceKey() const;

    /// Loads "VNConfigData" from the resources; null when there is none.
    static std::shared_ptr<VNConfig> Create();
    /// "[Pubkit][CONFIG]" followed directly by the message, at warning level, in every build.
    static void LogWarning(const std::string& msg);
    /// The application's identifier.
    static std::string GetAndroidId();
};

}  // namespace Varnel::Pubkit
