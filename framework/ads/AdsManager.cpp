#include "framework/ads/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/ads/AdsPeers.h"
#include "framework/ads/MmpManager.h"
#include "framework/backend/RequestManager.h"
#include "framework/core/VNConfig.h"
#include "framework/core/VNDataManager.h"
#include "base/FrameworkInstance.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit {

void AdsManager::Reflect(engine::TypeBuilder<AdsManager>& type) {
    type.Field("iInterstitial", &AdsManager::iInterstitial)
        .Field("iLoader", &AdsManager::iLoader)
        .Field("iBanner", &AdsManager::iBanner);
}

platform::AdMediation* AdsManager::Mediation() const {
    platform::Services* services = platform::Services::Current();
    return services ? &services->ads() : nullptr;
}

const VNConfig* AdsManager::Config() const {
    return frameworkConfig();
}

// Creation and every frame ---------------------------------------------------------------------

void AdsManager::Awake() {
    EnterSlot<AdsManager>(*this);
    EnterSlot<PrivacyDisplay>(*this);
    EnterSlot<AdsReportFacts>(*this);
    if (iBanner) iBanner->SetActive(false);
    if (iInterstitial) iInterstitial->SetActive(false);
    // With no identifier for any of the three formats nothing starts at all, the measurement
    // partners included. One identifier is enough to go on.
    if (GetInterstitialKey().empty() && GetRewardedKey().empty() && GetBannerKey().empty()) {
        VNConfig::LogWarning("[Ads] not init");
        return;
    }
    // The partners and the service start from here, reading the partner selector, the request
    // queue and the data store; on a template that holds one of them after this component (an
    // authoring error the content check names) it is not registered yet, and starting now would
    // leave the partners off and hand the service a consent nobody read. The first frame then.
    if (PeersAwake()) StartServices();
    else _startAtFirstFrame = true;
}

void AdsManager::Start() {
    if (!_startAtFirstFrame) return;
    _startAtFirstFrame = false;
    StartServices();
}

template <class Manager>
static bool Registered(const engine::GameObject& object) {
    Manager* sibling = object.GetComponent<Manager>();
    return !sibling || BaseManager::FindManager<Manager>(object.world()) == sibling;
}

bool AdsManager::PeersAwake() const {
    if (!vnFramework()) return true;
    const engine::GameObject& object = gameObject();
    return Registered<MmpManager>(object) && Registered<RequestManager>(object) && Registered<VNDataManager>(object);
}

void AdsManager::StartServices() {
    if (MmpManager* partners = FindManager<MmpManager>()) partners->Init();
    InitMax();
}

// The spinner turns by scaled time and so stands still during a full-screen ad, while the interval
// runs down by unscaled time and goes on. The interval may end slightly below zero (0.01 left
// minus a frame of 0.016 gives -0.006), which is why the gate tests for more than 0.
void AdsManager::Update() {
    if (iLoader) iLoader->transform().Rotate(engine::math::kForward, engine::Time::deltaTime() * -270.0f);
    if (_delayInterstitial > 0) _delayInterstitial -= engine::Time::unscaledDeltaTime();
}

// Service start and consent --------------------------------------------------------------------

void AdsManager::InitMax() {
    platform::AdMediation* ads = Mediation();
    const VNConfig* config = Config();
    if (!ads || !config) return;
    // Subscribed before InitializeSdk, because this notification is what sets up the formats;
    // missing it would leave all three disabled.
    ads->OnSdkInitializedEvent.Add(this, &AdsManager::OnSdkInitializedEvent);
    ads->SetSdkKey(config->AdsSdkKey);
    ads->SetUserId(config->deviceKey());
    // A bit test on the log mask: a mask of 6 includes a category of value 4 (6 & 4 is 4) but not
    // one of value 1.
    ads->SetVerboseLogging((config->activeLogs & static_cast<int>(VNLogCategories::ApplovinMax)) != 0);
    // The service must not start on a default consent the player may have withdrawn: the stored
    // flags go to it first, and again once it is initialised.
    InitConsent();
    ads->InitializeSdk();
}

void AdsManager::OnSdkInitializedEvent(const platform::SdkConfiguration& configuration) {
    _sdkConfiguration = configuration;
    // The flag is raised here and not lowered again; DisplayGDPR reads it to choose between the
    // consent screen and the web page.
    if (configuration.consentDialogState == platform::ConsentDialogState::Applies) _hasDataPrivacy = true;
    InitConsentAndAds();
}

void AdsManager::InitConsent() {
    platform::AdMediation* ads = Mediation();
    if (!ads) return;
    VNDataManager* data = FindManager<VNDataManager>();
    // Without the data store the player's choice is unknown: hand nothing rather than a default
    // "yes" the player may have withdrawn.
    if (!data) return;
    ads->SetHasUserConsent(data->GetGdprAds());
    ads->SetIsAgeRestrictedUser(false);
}

// The table is read before any format is set up. RecordRevenue hands the whole table back to the
// store after each paid impression, so with an unread table it would hand back just the sums of
// this run.
void AdsManager::InitAds() {
    VNDataManager* data = FindManager<VNDataManager>();
    _tooSmallRevenuesGT = data ? data->GetGarnetRevenue() : std::map<std::string, double>{};
    InitializeBannerAds();
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

void AdsManager::InitConsentAndAds() {
    InitConsent();
    InitAds();
}

void AdsManager::DisplayGDPR() {
    if (!_hasDataPrivacy) {
        if (platform::Services* services = platform::Services::Current()) services->browser().OpenURL(DATA_PRIVACY_URL);
        return;
    }
    bool hide = false;
    if (!_bannerHide) {
        HideBanner(true);  // the banner must not cover the consent screen
        hide = true;
    }
    AdsPeers::ShowConsentScreen(gameObject().world(), [this, hide] {
        InitConsent();
        if (hide) {
            HideBanner(true);
            HideBanner(false);
        }
    });
}

// Revenue --------------------------------------------------------------------------------------

AdData AdsManager::OnAdRevenuePaidEvent(const std::string&, const platform::AdInfo& info) const {
    AdData data;
    data.revenue = static_cast<float>(info.revenue);
    platform::AdMediation* ads = Mediation();
    // The country comes from the service's configuration, not from the impression, and stays empty
    // without a service.
    data.country_code = ads ? ads->GetSdkConfiguration().countryCode : "";
    data.network_name = info.networkName;
    data.ad_unit_id = info.adUnitIdentifier;
    data.network_placement = info.networkPlacement;
    data.placement = info.placement;
    data.creative_id = info.creativeIdentifier;
    return data;
}

void AdsManager::RecordRevenue(AdFormat format, const std::string& adUnitId, const platform::AdInfo& info) {
    AdsPeers::AddToSession(gameObject().world(), format, OnAdRevenuePaidEvent(adUnitId, info));
    _tooSmallRevenuesGT[info.networkName] += info.revenue;
    if (VNDataManager* data = FindManager<VNDataManager>()) data->SetGarnetRevenue(_tooSmallRevenuesGT);
}

// Time and music around full-screen ads --------------------------------------------------------

void AdsManager::TimeScaleOff() {
    // Two calls in a row would save the 0 set by the first, and TimeScaleOn would then leave the
    // game frozen. FreezeForAd guards against this for the ads.
    _onDisplayTimeScale = engine::Time::timeScale();
    engine::Time::setTimeScale(0);
}

void AdsManager::TimeScaleOn() { engine::Time::setTimeScale(_onDisplayTimeScale); }

void AdsManager::FreezeForAd() {
    // Only the first ad saves the game's scale. If the game runs at 0.5 and a second ad opens over
    // the first, the saved value stays 0.5 instead of becoming 0.
    if (!_timeFrozen) TimeScaleOff();
    else engine::Time::setTimeScale(0);
    _timeFrozen = true;
}

// Game time runs again once no full-screen ad is on screen any more.
void AdsManager::ReleaseAfterAd() {
    // Callers clear their own visible flag first; otherwise this would still see an ad on screen
    // and keep the time frozen.
    if (!_timeFrozen || IsInterstitialOrRewardedVisible()) return;
    TimeScaleOn();
    _timeFrozen = false;
}

// Counted per request, so that a request failing while another ad shows does not bring the music
// back over that ad.
void AdsManager::PauseMusic() {
    if (_musicHolds++ == 0) AdsPeers::PauseMusic(gameObject().world());
}

void AdsManager::UnPauseMusic() {
    if (_musicHolds == 0) return;
    if (--_musicHolds == 0) AdsPeers::UnPauseMusic(gameObject().world());
}

bool AdsManager::IsRateShown() const { return AdsPeers::IsRateShown(gameObject().world()); }

// Interstitials --------------------------------------------------------------------------------

float AdsManager::GetInterstitialDelay() const {
    // An override of 0 is valid and means no wait; a negative one defers to the configuration.
    // With 30 configured, an override of 5 gives 5 and -1 gives 30.
    if (delayInterstitialOverride >= 0) return delayInterstitialOverride;
    const VNConfig* config = Config();
    return config ? config->InterstitialInterval : 20.0f;
}

void AdsManager::InitializeInterstitialAds() {
    platform::AdMediation* ads = Mediation();
    if (GetInterstitialKey().empty() || !ads) return;
    _isEnableInterstitial = true;
    _delayInterstitial = GetInterstitialDelay();
    SubscribeFullscreen(ads->Interstitial, _interstitial);
    LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
    if (platform::AdMediation* ads = Mediation()) ads->LoadInterstitial(GetInterstitialKey());
}

bool AdsManager::IsInterstitial(bool force) const {
    if (!_canDisplayInterstitial || !_isEnableInterstitial) return false;
    // Forcing skips the interval and nothing else: the flags above, the rating prompt and the
    // readiness of the ad still decide.
    if (_delayInterstitial > 0 && !force) return false;
    if (IsRateShown()) return false;
    platform::AdMediation* ads = Mediation();
    return ads && ads->IsInterstitialReady(GetInterstitialKey());
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
    // A request while another one waits for its ad is declined: replacing the waiting one's
    // continuation would lose it.
    if (!IsInterstitial(force) || _interstitial.showing != Showing::None) {
        _canDisplayInterstitial = true;
        if (action) action();
        return false;
    }
    if (iInterstitial) iInterstitial->SetActive(delai >= 0);
    PauseMusic();
    aInterstitial = std::move(action);
    _interstitial.showing = Showing::Asked;
    if (delai <= 0) ShowInterstitialNow();
    else DelayedCall(delai, [this] { ShowInterstitialNow(); });
    return true;
}

void AdsManager::ShowInterstitialNow() {
    if (_interstitial.showing != Showing::Asked) return;
    if (platform::AdMediation* ads = Mediation()) ads->ShowInterstitial(GetInterstitialKey());
}

// The interstitial's end, closed or failed to display: the overlay goes, the continuation runs,
// and only a closed one restarts the interval (a failure must not cost the next chance).
void AdsManager::FinishInterstitial(bool closed) {
    if (iInterstitial) iInterstitial->SetActive(false);
    std::function<void()> action = std::move(aInterstitial);
    aInterstitial = nullptr;
    if (action) action();
    if (closed) _delayInterstitial = GetInterstitialDelay();
}

// Rewarded ads ---------------------------------------------------------------------------------

void AdsManager::InitializeRewardedAds() {
    platform::AdMediation* ads = Mediation();
    if (GetRewardedKey().empty() || !ads) return;
    _isEnableRewarded = true;
    SubscribeFullscreen(ads->Rewarded, _rewarded);
    ads->Rewarded.OnAdReceivedRewardEvent.Add(this, &AdsManager::OnRewardedReceivedReward);
    LoadRewardedAd();
}

void AdsManager::LoadRewardedAd() {
    if (platform::AdMediation* ads = Mediation()) ads->LoadRewardedAd(GetRewardedKey());
}

bool AdsManager::IsRewardBasedVideo() const {
    platform::AdMediation* ads = Mediation();
    return _isEnableRewarded && ads && ads->IsRewardedAdReady(GetRewardedKey());
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    // One rewarded ad at a time: the outcome of the one already asked for must not be lost.
    if (_rewarded.showing != Showing::None) {
        if (action) action(false);
        return false;
    }
    aRewarded = action;
    if (!IsRewardBasedVideo()) {
        if (action) action(false);
        return false;
    }
    PauseMusic();
    _finishRewarded = false;
    _rewarded.showing = Showing::Asked;
    Mediation()->ShowRewardedAd(GetRewardedKey());
    return true;
}

void AdsManager::OnRewardedReceivedReward(const std::string&, const platform::AdReward&, const platform::AdInfo&) {
    if (_rewarded.showing != Showing::None) _finishRewarded = true;
}

// The rewarded ad's end: the outcome is true only for a closed ad whose reward was earned; a
// closed one restarts the interstitial interval where the configuration says so.
void AdsManager::FinishRewarded(bool closed) {
    std::function<void(bool)> action = std::move(aRewarded);
    aRewarded = nullptr;
    if (action) action(closed && _finishRewarded);
    if (!closed) return;
    const VNConfig* config = Config();
    if ((config && config->rewardedResetDelay) || rewardedResetDelayOverride == RewardedResetDelayOverride::True)
        _delayInterstitial = GetInterstitialDelay();
}

// Both full-screen formats ---------------------------------------------------------------------

void AdsManager::SubscribeFullscreen(platform::FullscreenAdEvents& events, FullscreenAd& ad) {
    FullscreenAd* request = &ad;
    events.OnAdLoadedEvent.Add([](const std::string&, const platform::AdInfo&) {}, this);
    events.OnAdLoadFailedEvent.Add([this, request](const std::string&, const platform::AdError&) {
        DelayedCall(kLoadRetrySeconds, [this, request] { LoadFullscreen(*request); });
    }, this);
    events.OnAdDisplayFailedEvent.Add(
        [this, request](const std::string&, const platform::AdError& error, const platform::AdInfo&) {
            OnFullscreenDisplayFailed(*request, error);
        }, this);
    events.OnAdDisplayedEvent.Add(
        [this, request](const std::string&, const platform::AdInfo&) { OnFullscreenDisplayed(*request); }, this);
    events.OnAdHiddenEvent.Add([this, request](const std::string&, const platform::AdInfo&) {
        if (request->showing == Showing::None) return;  // a second close of the same ad
        EndFullscreen(*request);
        LoadFullscreen(*request);
        UnPauseMusic();
        Finish(*request, true);
    }, this);
    events.OnAdClickedEvent.Add([this, request](const std::string&, const platform::AdInfo&) {
        AdsPeers::CountClick(gameObject().world(), request->format);
    }, this);
    events.OnAdRevenuePaidEvent.Add([this, request](const std::string& id, const platform::AdInfo& info) {
        RecordRevenue(request->format, id, info);
    }, this);
}

void AdsManager::LoadFullscreen(const FullscreenAd& ad) {
    if (ad.format == AdFormat::Interstitial) LoadInterstitial();
    else LoadRewardedAd();
}

void AdsManager::OnFullscreenDisplayed(FullscreenAd& ad) {
    if (ad.showing != Showing::Asked) return;
    ad.showing = Showing::OnScreen;
    ad.visible = true;
    FreezeForAd();
    AdsPeers::CountShow(gameObject().world(), ad.format);
    VNDataManager* data = FindManager<VNDataManager>();
    if (!data) return;
    if (ad.format == AdFormat::Interstitial) data->IncrementInterstitialsNb();
    else data->IncrementRewardedsNb();
}

void AdsManager::OnFullscreenDisplayFailed(FullscreenAd& ad, const platform::AdError& error) {
    LoadFullscreen(ad);
    if (ad.showing == Showing::None) return;
    // The request ends here as if the ad had closed, but it counts as not shown: the game must
    // not stay frozen, silent or waiting for its continuation.
    const bool interstitial = ad.format == AdFormat::Interstitial;
    engine::Log::Info(std::string("[Ads] ") + (interstitial ? "interstitial" : "rewarded") + " display failed (" +
                      std::to_string(error.code) + "): " + (interstitial ? "the game goes on" : "no reward"));
    EndFullscreen(ad);
    UnPauseMusic();
    Finish(ad, false);
}

void AdsManager::EndFullscreen(FullscreenAd& ad) {
    ad.showing = Showing::None;
    ad.visible = false;
    ReleaseAfterAd();
}

void AdsManager::Finish(const FullscreenAd& ad, bool closed) {
    if (ad.format == AdFormat::Interstitial) FinishInterstitial(closed);
    else FinishRewarded(closed);
}

// Banner ---------------------------------------------------------------------------------------

void AdsManager::InitializeBannerAds() {
    platform::AdMediation* ads = Mediation();
    if (GetBannerKey().empty() || !ads) return;
    // Set before the HideBanner call below, which refuses to act while the format is disabled.
    _isEnableBanner = true;
    ads->CreateBanner(GetBannerKey(), platform::BannerPosition::BottomCenter);
    ads->SetBannerPlacement(GetBannerKey(), BANNER_PLACEMENT);
    SubscribeBanner(*ads);
    const VNConfig* config = Config();
    // Without this setting the banner is created but counts as hidden until someone calls
    // HideBanner(false).
    if (config && config->BannerDisplayOnInit) HideBanner(false);
}

void AdsManager::SubscribeBanner(platform::AdMediation& ads) {
    platform::BannerAdEvents& events = ads.Banner;
    events.OnAdClickedEvent.Add(
        [this](const std::string&, const platform::AdInfo&) { AdsPeers::CountClick(gameObject().world(), AdFormat::Banner); }, this);
    // Every banner load counts as a banner show.
    events.OnAdLoadedEvent.Add(
        [this](const std::string&, const platform::AdInfo&) { AdsPeers::CountShow(gameObject().world(), AdFormat::Banner); }, this);
    events.OnAdRevenuePaidEvent.Add(
        [this](const std::string& id, const platform::AdInfo& info) { RecordRevenue(AdFormat::Banner, id, info); },
        this);
}

void AdsManager::HideBanner(bool hide) {
    platform::AdMediation* ads = Mediation();
    if (!_isEnableBanner || !ads) {
        VNConfig::LogWarning("[Ads] not init");
        return;
    }
    // Recorded only once the service can act on it, so a refused call leaves the previous wish in
    // place.
    _bannerHide = hide;
    if (hide) ads->HideBanner(GetBannerKey());
    else ads->ShowBanner(GetBannerKey());
    if (iBanner) iBanner->SetActive(!hide);
}

// Ad unit identifiers --------------------------------------------------------------------------

std::string AdsManager::GetInterstitialKey() const { return Config() ? Config()->AndroidInterstitial : ""; }
// An absent configuration gives an empty identifier, which the set-up methods treat as a disabled
// format.
std::string AdsManager::GetRewardedKey() const { return Config() ? Config()->AndroidRewarded : ""; }
std::string AdsManager::GetBannerKey() const { return Config() ? Config()->AndroidBanner : ""; }
std::string AdsManager::GetAmazonAppID() const { return Config() ? Config()->AmazonAndroidAppID : ""; }
std::string AdsManager::GetAmazonInterstitialKey() const { return Config() ? Config()->AmazonAndroidInterstitial : ""; }
std::string AdsManager::GetAmazonRewardedKey() const { return Config() ? Config()->AmazonAndroidRewarded : ""; }
std::string AdsManager::GetAmazonBannerKey() const { return Config() ? Config()->AmazonAndroidBanner : ""; }

}  // namespace Varnel::Pubkit
