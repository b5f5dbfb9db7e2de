/*
 * Ties the authored configuration record to its C++ members and reads a few identifiers from the
 * platform. The two Reflect methods pair each stored field name with a member, which lets Create
 * load a typed record from the resources. VNManager holds such a record as `vnConfig` and adjusts
 * its log switches at start. The device and application identifiers are no part of the record and
 * are read afresh at each call.
 */
#include "framework/core/VNConfig.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit {

// Describes one element of `NotificationsAuto`; VNConfig's own Reflect names only the list, so the
// fields of an element are known from here.
void VNConfigNotification::Reflect(engine::TypeBuilder<VNConfigNotification>& type) {
    type.Field("key", &VNConfigNotification::key)
        .Field("title", &VNConfigNotification::title)
        .Field("message", &VNConfigNotification::message)
        .Field("minutes", &VNConfigNotification::minutes)
        .Field("repeats", &VNConfigNotification::repeats)
        .Field("optionAlert", &VNConfigNotification::optionAlert)
        .Field("optionSound", &VNConfigNotification::optionSound)
        .Field("optionBadge", &VNConfigNotification::optionBadge)
        .Field("numberBadge", &VNConfigNotification::numberBadge);
}

// Each string is the name under which the content stores the value and matches its member letter
// for letter, mixed case included ("Vibration" but "rewardedResetDelay"). Renaming one side alone
// would leave authored values without their member. Every data member of the record is bound;
// VERSION is a constant and stays out. The authored `activeLogs` and `ABDebugLog` count only in
// test builds, since VNManager::Awake clears both elsewhere.
void VNConfig::Reflect(engine::TypeBuilder<VNConfig>& type) {
    type.Field("gameVnId", &VNConfig::gameVnId)
        .Field("Vibration", &VNConfig::Vibration)
        .Field("VibrationDebugLog", &VNConfig::VibrationDebugLog)
        .Field("SoundEffect", &VNConfig::SoundEffect)
        .Field("SoundMusic", &VNConfig::SoundMusic)
        .Field("NotifAuthorizationAlert", &VNConfig::NotifAuthorizationAlert)
        .Field("NotifAuthorizationBadge", &VNConfig::NotifAuthorizationBadge)
        .Field("NotifAuthorizationSound", &VNConfig::NotifAuthorizationSound)
        .Field("NotificationsAuto", &VNConfig::NotificationsAuto)
        .Field("ABVersion", &VNConfig::ABVersion)
        .Field("ABForcedSample", &VNConfig::ABForcedSample)
        .Field("ABSamples", &VNConfig::ABSamples)
        .Field("ABDebugLog", &VNConfig::ABDebugLog)
        .Field("RateBoxShow", &VNConfig::RateBoxShow)
        .Field("BannerDisplayOnInit", &VNConfig::BannerDisplayOnInit)
        .Field("BannerDisplayOnInitEditor", &VNConfig::BannerDisplayOnInitEditor)
        .Field("InterstitialInterval", &VNConfig::InterstitialInterval)
        .Field("rewardedResetDelay", &VNConfig::rewardedResetDelay)
        .Field("activeLogs", &VNConfig::activeLogs)
        .Field("Name", &VNConfig::Name)
        .Field("FbAppId", &VNConfig::FbAppId)
        .Field("FbClientToken", &VNConfig::FbClientToken)
        .Field("appleId", &VNConfig::appleId)
        .Field("MmpAdjust", &VNConfig::MmpAdjust)
        .Field("MmpAdjustAppToken", &VNConfig::MmpAdjustAppToken)
        .Field("MmpTenjin", &VNConfig::MmpTenjin)
        .Field("AdMobAndroidAppId", &VNConfig::AdMobAndroidAppId)
        .Field("AdMobIosAppId", &VNConfig::AdMobIosAppId)
        .Field("IosInterstitial", &VNConfig::IosInterstitial)
        .Field("IosRewarded", &VNConfig::IosRewarded)
        .Field("IosBanner", &VNConfig::IosBanner)
        .Field("AndroidInterstitial", &VNConfig::AndroidInterstitial)
        .Field("AndroidRewarded", &VNConfig::AndroidRewarded)
        .Field("AndroidBanner", &VNConfig::AndroidBanner)
        .Field("AmazonIosAppID", &VNConfig::AmazonIosAppID)
        .Field("AmazonIosInterstitial", &VNConfig::AmazonIosInterstitial)
        .Field("AmazonIosRewarded", &VNConfig::AmazonIosRewarded)
        .Field("AmazonIosBanner", &VNConfig::AmazonIosBanner)
        .Field("AmazonAndroidAppID", &VNConfig::AmazonAndroidAppID)
        .Field("AmazonAndroidInterstitial", &VNConfig::AmazonAndroidInterstitial)
        .Field("AmazonAndroidRewarded", &VNConfig::AmazonAndroidRewarded)
        .Field("AmazonAndroidBanner", &VNConfig::AmazonAndroidBanner)
        .Field("AdsSdkKey", &VNConfig::AdsSdkKey)
        .Field("MmpTenjinApiKey", &VNConfig::MmpTenjinApiKey);
}

// Answers an empty string while the platform services do not exist, so a caller has to treat "" as
// "not known" and not as an identifier.
std::string VNConfig::deviceKey() const {
    platform::Services* services = platform::Services::Current();
    return services ? services->device().deviceUniqueIdentifier() : std::string();
}

// The null for a missing record goes straight to the caller, whereas VNManager::Awake replaces a
// missing record with a default one.
std::shared_ptr<VNConfig> VNConfig::Create() { return engine::Resources::Load<VNConfig>("VNConfigData"); }

// Writes to the engine log without asking `activeLogs`, so clearing the categories does not
// silence it. No space is added: "no id" comes out as "[Pubkit][CONFIG]no id".
void VNConfig::LogWarning(const std::string& msg) { engine::Log::Warning("[Pubkit][CONFIG]" + msg); }

// Needs no running services, unlike deviceKey: the value is a static member of DeviceInfo.
std::string VNConfig::GetAndroidId() { return platform::DeviceInfo::kIdentifier; }

}  // namespace Varnel::Pubkit
