/*
 * Simulates an ad service: requests are journaled at once, and their answers come later through
 * the scheduler, each as a journal entry followed by an event. Settings and a seeded random source
 * decide latency, fill and failure. A full-screen unit goes from Idle through Loading, Ready and
 * Showing back to Idle, and _screen holds the one ad on show for both formats. Banners have a
 * separate cycle of loads and refreshes. InitializeSdk needs a key set beforehand, and loads fail
 * until its answer has come. Queued callbacks capture this object, so it must outlive them.
 */
#include "platform/ads/AdMediation.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"
#include "platform/core/Journal.h"
#include "platform/core/SimScheduler.h"
#include "platform/core/SimSettings.h"

namespace platform {
namespace {

constexpr const char* kService = "ads";

// Splits at commas, drops empty items and keeps spaces: "A,,B" gives A and B. A text without items
// gives SimNetwork, so the result is never empty and MakeInfo always has a network to pick.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
        if (!item.empty()) items.push_back(item);
    if (items.empty()) items.push_back("SimNetwork");
    return items;
}

std::string Flag(bool value) { return value ? "true" : "false"; }

// Seventeen significant digits are enough to read the same double back, at the price of longer
// text: 0.1 becomes 0.10000000000000001.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

// The same seed, with the same settings and the same order of calls, repeats the same fills,
// display failures and networks.
AdMediation::AdMediation(const SimSettings& settings, SimScheduler& scheduler, Journal& journal, uint64_t seed)
    : _settings(settings), _scheduler(scheduler), _journal(journal), _random(seed) {}

// Journals every call, but logs it only in verbose mode. An empty adUnitId, as InitializeSdk
// passes, leaves that argument out of the journal entry.
void AdMediation::Call(const std::string& name, const std::string& adUnitId, const std::string& result) {
    JournalArgs args;
    if (!adUnitId.empty()) args.emplace_back("adUnitId", adUnitId);
    if (_verbose) engine::Log::Info("[Ads] " + name + " " + adUnitId + (result.empty() ? "" : " -> " + result));
    _journal.Call(kService, name, std::move(args), result);
}

// Only writes the record. The caller invokes the event itself right afterwards, so the journal
// shows a notification ahead of the calls its listeners make in response.
void AdMediation::Notify(const std::string& name, const std::string& adUnitId, const AdInfo* info,
                         const AdError* error) {
    JournalArgs args{{"adUnitId", adUnitId}};
    if (info) {
        args.emplace_back("network", info->networkName);
        args.emplace_back("revenue", Number(info->revenue));
    }
    if (error) args.emplace_back("error", std::to_string(error->code) + " " + error->message);
    if (_verbose) engine::Log::Info("[Ads] " + name + " " + adUnitId);
    _journal.Notify(kService, name, std::move(args));
}

// Start-up -------------------------------------------------------------------------------------

void AdMediation::SetSdkKey(const std::string& sdkKey) {
    _sdkKey = sdkKey;
    _journal.Call(kService, "SetSdkKey", {{"sdkKey", Journal::Mask(sdkKey)}});
}

void AdMediation::SetUserId(const std::string& userId) { _journal.Call(kService, "SetUserId", {{"userId", userId}}); }

void AdMediation::SetVerboseLogging(bool enabled) {
    _verbose = enabled;
    _journal.Call(kService, "SetVerboseLogging", {{"enabled", Flag(enabled)}});
}

void AdMediation::InitializeSdk() {
    // A repeated call schedules nothing while the answer is pending or after it has come, so
    // listeners hear of one start only.
    if (_initializing || IsInitialized()) return Call("InitializeSdk", "", "ignored");
    // Nothing is marked as started here, so a later call can still succeed once a key is set.
    if (_sdkKey.empty()) {
        engine::Log::Error("[Ads] InitializeSdk without an SDK key: the service does not start");
        return Call("InitializeSdk", "", "no SDK key");
    }
    // With ads.initialize off no answer is scheduled. _initializing stays false, so a later call
    // reads the setting again.
    if (!_settings.GetBool("ads.initialize")) return Call("InitializeSdk", "", "never answers");
    _initializing = true;
    Call("InitializeSdk", "");
    _scheduler.After(_settings.GetNumber("ads.initLatency"), [this] {
        _initializing = false;
        _configuration.isSuccessfullyInitialized = true;
        _configuration.consentDialogState = static_cast<ConsentDialogState>(_settings.GetInt("ads.consentDialogState"));
        _configuration.countryCode = _settings.GetString("ads.countryCode");
        _journal.Notify(kService, "OnSdkInitializedEvent",
                        {{"consentDialogState", std::to_string(static_cast<int>(_configuration.consentDialogState))},
                         {"countryCode", _configuration.countryCode}});
        // The configuration is complete by now, so a listener can load its first ads straight from
        // the handler.
        OnSdkInitializedEvent.Invoke(_configuration);
    });
}

// Privacy --------------------------------------------------------------------------------------

void AdMediation::SetHasUserConsent(bool consent) {
    _hasUserConsent = consent;
    _journal.Call(kService, "SetHasUserConsent", {{"consent", Flag(consent)}});
}

void AdMediation::SetIsAgeRestrictedUser(bool restricted) {
    _ageRestricted = restricted;
    _journal.Call(kService, "SetIsAgeRestrictedUser", {{"restricted", Flag(restricted)}});
}

void AdMediation::ShowMediationDebugger() {
    _debuggerShown = true;
    Call("ShowMediationDebugger", "");
}

// Full-screen ads ------------------------------------------------------------------------------

AdMediation::Unit& AdMediation::UnitOf(bool rewarded, const std::string& adUnitId) {
    // The prefix keeps the formats apart: an identifier x used for both has the units I:x and R:x.
    // An unknown unit is created on the spot.
    return _units[(rewarded ? "R:" : "I:") + adUnitId];
}

// Looks without creating, so asking whether an unknown ad is ready adds no unit and answers no.
const AdMediation::Unit* AdMediation::FindUnit(bool rewarded, const std::string& adUnitId) const {
    auto found = _units.find((rewarded ? "R:" : "I:") + adUnitId);
    return found == _units.end() ? nullptr : &found->second;
}

void AdMediation::LoadInterstitial(const std::string& adUnitId) { Load(false, adUnitId); }
void AdMediation::LoadRewardedAd(const std::string& adUnitId) { Load(true, adUnitId); }
void AdMediation::ShowInterstitial(const std::string& adUnitId, const std::string& placement, const std::string&) {
    Show(false, adUnitId, placement);
}
void AdMediation::ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string&) {
    Show(true, adUnitId, placement);
}

bool AdMediation::IsInterstitialReady(const std::string& adUnitId) const {
    const Unit* unit = FindUnit(false, adUnitId);
    return unit && unit->state == UnitState::Ready;
}

bool AdMediation::IsRewardedAdReady(const std::string& adUnitId) const {
    const Unit* unit = FindUnit(true, adUnitId);
    return unit && unit->state == UnitState::Ready;
}

bool AdMediation::Fills() { return _random.NextDouble() < _settings.GetNumber("ads.fillRate"); }

bool AdMediation::DisplayFails() {
    double rate = _settings.GetNumber("ads.displayFailRate");
    return rate > 0 && _random.NextDouble() < rate;  // no draw at 0, so seeded runs stay as they were
}

// Picks the network at random and numbers the creative from one counter shared by all formats, so
// number 7 is cr-000007 for a banner or a rewarded ad alike. Placement and revenue keep their
// defaults: Show fills them for full-screen ads, LoadBanner for banners.
AdInfo AdMediation::MakeInfo(const char* format, const std::string& adUnitId) {
    std::vector<std::string> networks = SplitList(_settings.GetString("ads.networks"));
    AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.adFormat = format;
    info.networkName = networks[_random.NextIndex(networks.size())];
    info.networkPlacement = info.networkName + "-" + adUnitId;
    char creative[24];
    std::snprintf(creative, sizeof creative, "cr-%06llu", static_cast<unsigned long long>(++_creative));
    info.creativeIdentifier = creative;
    return info;
}

void AdMediation::Load(bool rewarded, const std::string& adUnitId) {
    const std::string name = rewarded ? "LoadRewardedAd" : "LoadInterstitial";
    Unit& unit = UnitOf(rewarded, adUnitId);
    // Only an idle unit accepts a load. While it is loading, ready or showing, the call is
    // journaled as ignored and no event follows, so a caller must not wait for one.
    if (unit.state != UnitState::Idle) return Call(name, adUnitId, "ignored");
    if (!IsInitialized()) {
        Call(name, adUnitId, "not initialized");
        // Queued even without a delay, so the failure handler does not run inside the caller's own
        // load call. The unit stays Idle and can be loaded again.
        return _scheduler.After(0, [this, rewarded, adUnitId] {
            AdError error{AdError::NotInitialized, "The SDK is not initialized"};
            Notify("OnAdLoadFailedEvent", adUnitId, nullptr, &error);
            EventsOf(rewarded).OnAdLoadFailedEvent.Invoke(adUnitId, error);
        });
    }
    unit.state = UnitState::Loading;
    Call(name, adUnitId);
    _scheduler.After(_settings.GetNumber("ads.loadLatency"), [this, rewarded, adUnitId] {
        Unit& loading = UnitOf(rewarded, adUnitId);
        if (!Fills()) {
            // Set before the event, so a listener that retries from its failure handler finds the
            // unit idle and is accepted.
            loading.state = UnitState::Idle;
            AdError error{AdError::NoFill, "No Fill"};
            Notify("OnAdLoadFailedEvent", adUnitId, nullptr, &error);
            return EventsOf(rewarded).OnAdLoadFailedEvent.Invoke(adUnitId, error);
        }
        loading.state = UnitState::Ready;
        loading.info = MakeInfo(rewarded ? "REWARDED" : "INTER", adUnitId);
        // A copy, because a listener that shows the ad at once changes the unit's placement and
        // revenue while later listeners still read this info.
        AdInfo info = loading.info;
        Notify("OnAdLoadedEvent", adUnitId, &info);
        EventsOf(rewarded).OnAdLoadedEvent.Invoke(adUnitId, info);
    });
}

void AdMediation::Show(bool rewarded, const std::string& adUnitId, const std::string& placement) {
    const std::string name = rewarded ? "ShowRewardedAd" : "ShowInterstitial";
    Unit& unit = UnitOf(rewarded, adUnitId);
    // DisplayFails comes last, so a random number is drawn only for an ad that could otherwise be
    // shown; a show refused for another reason leaves the seeded sequence alone.
    bool fails = unit.state == UnitState::Ready && !_screen && DisplayFails();
    if (unit.state != UnitState::Ready || _screen || fails) {
        // An occupied screen outranks the unit's own state: showing a unit that is already on
        // screen reports FullscreenAdAlreadyShowing, not AdNotReady.
        AdError error = _screen ? AdError{AdError::FullscreenAdAlreadyShowing, "Another ad is showing"}
                        : fails ? AdError{AdError::DisplayFailed, "The ad failed to display"}
                                : AdError{AdError::AdNotReady, "Ad not ready"};
        if (fails) unit.state = UnitState::Idle;  // a failed display spends the ad
        Call(name, adUnitId, "display failed");
        // Describes the spent ad after a failed display, and is blank for a unit that was never
        // loaded.
        AdInfo info = unit.info;
        return _scheduler.After(0, [this, rewarded, adUnitId, error, info] {
            Notify("OnAdDisplayFailedEvent", adUnitId, &info, &error);
            EventsOf(rewarded).OnAdDisplayFailedEvent.Invoke(adUnitId, error, info);
        });
    }
    unit.state = UnitState::Showing;
    unit.info.placement = placement;
    unit.info.revenue = _settings.GetNumber(rewarded ? "ads.revenue.rewarded" : "ads.revenue.interstitial");
    unit.info.revenuePrecision = "exact";
    // The screen is taken during the call, before the displayed notification, so a second show
    // made right after this one is refused.
    _screen = ScreenAd{rewarded, adUnitId, unit.info, false, 0};
    Call(name, adUnitId, "showing");
    // Queued callbacks carry this number and do nothing once their ad is gone. If show 3 is closed
    // early and show 4 follows, the timer of show 3 still fires, but 3 differs from 4 and the new
    // ad stays.
    uint64_t show = ++_show;
    _scheduler.After(0, [this, show] { Displayed(show); });
    double duration = _settings.GetNumber("ads.displayDuration");
    // A negative duration sets no timer, and the ad stays on screen until CloseAd.
    if (duration >= 0) _scheduler.After(duration, [this, show] { Close(show); });
}

void AdMediation::Displayed(uint64_t show) {
    if (!_screen || show != _show) return;
    _screen->displayed = true;
    _screen->displayedAt = _scheduler.now();
    ScreenAd ad = *_screen;
    FullscreenAdEvents& events = EventsOf(ad.rewarded);
    Notify("OnAdDisplayedEvent", ad.adUnitIdentifier, &ad.info);
    events.OnAdDisplayedEvent.Invoke(ad.adUnitIdentifier, ad.info);
    // Revenue is paid once per show, directly after displayed, however soon the ad is closed.
    Notify("OnAdRevenuePaidEvent", ad.adUnitIdentifier, &ad.info);
    events.OnAdRevenuePaidEvent.Invoke(ad.adUnitIdentifier, ad.info);
}

void AdMediation::Close(uint64_t show) {
    if (!_screen || show != _show) return;
    ScreenAd ad = *_screen;
    // Screen and unit are freed before any event goes out, so a listener can load the next ad, or
    // show another that is ready, from its reward or hidden handler. The copy above keeps the
    // details for the events.
    _screen.reset();
    UnitOf(ad.rewarded, ad.adUnitIdentifier) = Unit{};
    // The time counts from the displayed notification, not from the show call: with rewardAfter at
    // 5, an ad displayed at 10 earns its reward if closed at 15 or later. Closed sooner, it raises
    // hidden alone.
    bool earned = _settings.GetBool("ads.rewarded.grantReward") &&
                  _scheduler.now() - ad.displayedAt >= _settings.GetNumber("ads.rewarded.rewardAfter");
    if (ad.rewarded && earned) {
        AdReward reward;
        Notify("OnAdReceivedRewardEvent", ad.adUnitIdentifier, &ad.info);
        Rewarded.OnAdReceivedRewardEvent.Invoke(ad.adUnitIdentifier, reward, ad.info);
    }
    Notify("OnAdHiddenEvent", ad.adUnitIdentifier, &ad.info);
    EventsOf(ad.rewarded).OnAdHiddenEvent.Invoke(ad.adUnitIdentifier, ad.info);
    if (!_settings.GetBool("ads.hiddenTwice")) return;
    // Reports hidden a second time for the same show, from the queue. By then a listener may have
    // put a new ad on screen, which this leaves untouched.
    _scheduler.After(0, [this, ad] {
        Notify("OnAdHiddenEvent", ad.adUnitIdentifier, &ad.info);
        EventsOf(ad.rewarded).OnAdHiddenEvent.Invoke(ad.adUnitIdentifier, ad.info);
    });
}

bool AdMediation::CloseAd() {
    if (!_screen) return false;
    _journal.Call(kService, "CloseAd", {{"adUnitId", _screen->adUnitIdentifier}});
    uint64_t show = _show;
    // Through the queue, so that a close asked for before the displayed notification still follows it.
    _scheduler.After(0, [this, show] { Close(show); });
    return true;
}

bool AdMediation::ClickAd() {
    if (!_screen) return false;
    _journal.Call(kService, "ClickAd", {{"adUnitId", _screen->adUnitIdentifier}});
    uint64_t show = _show;
    _scheduler.After(0, [this, show] {
        // The ad can close before the click's turn in the queue comes; the click is then dropped,
        // although ClickAd has returned true.
        if (!_screen || show != _show) return;
        ScreenAd ad = *_screen;
        Notify("OnAdClickedEvent", ad.adUnitIdentifier, &ad.info);
        EventsOf(ad.rewarded).OnAdClickedEvent.Invoke(ad.adUnitIdentifier, ad.info);
    });
    return true;
}

// Banners --------------------------------------------------------------------------------------

BannerState AdMediation::bannerState(const std::string& adUnitId) const {
    auto found = _banners.find(adUnitId);
    return found == _banners.end() ? BannerState{} : found->second;
}

void AdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    BannerState& banner = _banners[adUnitId];
    // Tests the flag, not whether an entry exists: SetBannerPlacement, ShowBanner and HideBanner
    // add entries too. They may therefore come before CreateBanner, and the placement and
    // visibility they set are kept.
    if (banner.created) return Call("CreateBanner", adUnitId, "ignored");
    banner.created = true;
    banner.position = position;
    Call("CreateBanner", adUnitId);
    _scheduler.After(_settings.GetNumber("ads.loadLatency"), [this, adUnitId] { LoadBanner(adUnitId); });
}

void AdMediation::SetBannerPlacement(const std::string& adUnitId, const std::string& placement) {
    _banners[adUnitId].placement = placement;
    _journal.Call(kService, "SetBannerPlacement", {{"adUnitId", adUnitId}, {"placement", placement}});
}

void AdMediation::ShowBanner(const std::string& adUnitId) {
    BannerState& banner = _banners[adUnitId];
    banner.visible = true;
    Call("ShowBanner", adUnitId, banner.created ? "" : "not created");
    // A banner that was loaded while hidden earns its revenue when first shown. PayBanner tests
    // everything again, since the banner may be hidden before the queue gets there.
    if (banner.loaded && !banner.revenuePaid) _scheduler.After(0, [this, adUnitId] { PayBanner(adUnitId); });
}

void AdMediation::HideBanner(const std::string& adUnitId) {
    _banners[adUnitId].visible = false;
    Call("HideBanner", adUnitId);
}

void AdMediation::LoadBanner(const std::string& adUnitId) {
    BannerState& banner = _banners[adUnitId];
    // Initialization is tested first, so no random number is drawn before it. A failure leaves
    // loaded as it was: a banner filled earlier keeps its ad while the refresh tries again.
    if (!IsInitialized() || !Fills()) {
        AdError error = IsInitialized() ? AdError{AdError::NoFill, "No Fill"}
                                        : AdError{AdError::NotInitialized, "The SDK is not initialized"};
        Notify("OnBannerAdLoadFailedEvent", adUnitId, nullptr, &error);
        Banner.OnAdLoadFailedEvent.Invoke(adUnitId, error);
        return ScheduleBannerRefresh(adUnitId);
    }
    banner.loaded = true;
    // Each filled load counts as a new impression, so revenue can be paid once more: three loads
    // of a visible banner pay three times.
    banner.revenuePaid = false;
    ++banner.loads;
    AdInfo info = MakeInfo("BANNER", adUnitId);
    info.placement = banner.placement;
    info.revenue = _settings.GetNumber("ads.revenue.banner");
    info.revenuePrecision = "exact";
    _bannerInfo[adUnitId] = info;
    Notify("OnBannerAdLoadedEvent", adUnitId, &info);
    Banner.OnAdLoadedEvent.Invoke(adUnitId, info);
    // Looked up again, since a listener of the loaded event may have just shown or hidden the
    // banner.
    if (_banners[adUnitId].visible) PayBanner(adUnitId);
    ScheduleBannerRefresh(adUnitId);
}

void AdMediation::PayBanner(const std::string& adUnitId) {
    BannerState& banner = _banners[adUnitId];
    // Lets one payment through per load. If a loaded handler calls ShowBanner, that queues a
    // payment and LoadBanner makes one as well; the first sets revenuePaid and the second returns
    // here.
    if (!banner.loaded || !banner.visible || banner.revenuePaid) return;
    banner.revenuePaid = true;
    AdInfo info = _bannerInfo[adUnitId];
    Notify("OnBannerAdRevenuePaidEvent", adUnitId, &info);
    Banner.OnAdRevenuePaidEvent.Invoke(adUnitId, info);
}

void AdMediation::ScheduleBannerRefresh(const std::string& adUnitId) {
    double refresh = _settings.GetNumber("ads.banner.refresh");
    // A refresh of zero or less ends the cycle: no further load is scheduled, even after a failed
    // one.
    if (refresh <= 0) return;
    // A hidden banner does not refresh: look again after another interval.
    _scheduler.After(refresh, [this, adUnitId] {
        if (_banners[adUnitId].visible) LoadBanner(adUnitId);
        else ScheduleBannerRefresh(adUnitId);
    });
}

bool AdMediation::ClickBanner(const std::string& adUnitId) {
    BannerState state = bannerState(adUnitId);
    if (!state.loaded || !state.visible) return false;
    _journal.Call(kService, "ClickBanner", {{"adUnitId", adUnitId}});
    // The info is read when the callback runs, so a refresh in between makes the click report the
    // newer ad.
    _scheduler.After(0, [this, adUnitId] {
        AdInfo info = _bannerInfo[adUnitId];
        Notify("OnBannerAdClickedEvent", adUnitId, &info);
        Banner.OnAdClickedEvent.Invoke(adUnitId, info);
    });
    return true;
}

}  // namespace platform
