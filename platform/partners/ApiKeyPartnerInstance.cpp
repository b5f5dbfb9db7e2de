/*
 * Simulates the partner by journalling each call with the masked key and keeping simple counters
 * and lists for later inspection. Two paths run later: the scheduler delivers the deferred deep
 * link, and the mediation events feed CountImpression. Both capture this, so the destructor must
 * clear the alive flag and remove the subscriptions.
 */
#include "platform/partners/ApiKeyPartnerInstance.h"

#include <cstdio>

#include "platform/ads/AdMediation.h"
#include "platform/core/Journal.h"
#include "platform/core/SimScheduler.h"
#include "platform/core/SimSettings.h"

namespace platform {
namespace {
constexpr const char* kApiKeyService = "partners.apikey";
}

ApiKeyPartnerInstance::ApiKeyPartnerInstance(std::string maskedKey, const SimSettings& settings,
                                             SimScheduler& scheduler, Journal& journal, AdMediation& mediation)
    : _maskedKey(std::move(maskedKey)),
      _settings(settings),
      _scheduler(scheduler),
      _journal(journal),
      _mediation(mediation),
      _alive(std::make_shared<bool>(true)) {}

ApiKeyPartnerInstance::~ApiKeyPartnerInstance() {
    *_alive = false;
    // Indices 0, 1 and 2 follow the order in which SubscribeMediationImpressions adds its
    // handlers; change both together.
    if (!_subscribed) return;
    _mediation.Interstitial.OnAdRevenuePaidEvent.Remove(_subscriptions[0]);
    _mediation.Rewarded.OnAdRevenuePaidEvent.Remove(_subscriptions[1]);
    _mediation.Banner.OnAdRevenuePaidEvent.Remove(_subscriptions[2]);
}

void ApiKeyPartnerInstance::Call(const std::string& name, const std::string& argName, const std::string& value) {
    JournalArgs args{{"apiKey", _maskedKey}};
    // Without an argument name the entry holds the masked key alone, as for Connect.
    if (!argName.empty()) args.emplace_back(argName, value);
    _journal.Call(kApiKeyService, name, std::move(args));
}

void ApiKeyPartnerInstance::SetCustomerUserId(const std::string& userId) {
    _customerUserId = userId;
    Call("SetCustomerUserId", "userId", userId);
}

void ApiKeyPartnerInstance::Connect() {
    ++_connections;
    Call("Connect");
}

void ApiKeyPartnerInstance::GetDeferredDeeplink(std::function<void(const DeepLinkData&)> callback) {
    Call("GetDeferredDeeplink");
    // With delivery switched off the callback is never called.
    if (!_settings.GetBool("partners.deeplink.deliver")) return;
    DeepLinkData data = _settings.GetPrefixed("partners.deeplink.data.");
    // The scheduled action may outlive this object, so it holds a weak reference and checks it
    // before touching this. The data is copied now, so later changes to the settings do not affect
    // this delivery.
    std::weak_ptr<bool> alive = _alive;
    _scheduler.After(_settings.GetNumber("partners.deeplink.latency"), [this, alive, data, callback] {
        if (alive.expired() || !*alive.lock()) return;
        JournalArgs args(data.begin(), data.end());
        _journal.Notify(kApiKeyService, "DeferredDeeplink", std::move(args));
        if (callback) callback(data);
    });
}

void ApiKeyPartnerInstance::SubscribeMediationImpressions() {
    Call("SubscribeMediationImpressions");
    // A repeated call is journalled but adds no second set of handlers, which would count each
    // impression twice.
    if (_subscribed) return;
    _subscribed = true;
    _subscriptions = {
        _mediation.Interstitial.OnAdRevenuePaidEvent.Add(
            [this](const std::string&, const AdInfo& info) { CountImpression("INTER", info.revenue); }),
        _mediation.Rewarded.OnAdRevenuePaidEvent.Add(
            [this](const std::string&, const AdInfo& info) { CountImpression("REWARDED", info.revenue); }),
        _mediation.Banner.OnAdRevenuePaidEvent.Add(
            [this](const std::string&, const AdInfo& info) { CountImpression("BANNER", info.revenue); }),
    };
}

void ApiKeyPartnerInstance::CountImpression(const std::string& format, double revenue) {
    ++_impressions;
    char text[32];
    // Seventeen significant digits let a double be read back exactly; 0.1 is written as
    // 0.10000000000000001. The longest such text has 24 characters, so 32 bytes suffice.
    std::snprintf(text, sizeof text, "%.17g", revenue);
    _journal.Notify(kApiKeyService, "ImpressionReceived", {{"format", format}, {"revenue", text}});
}

void ApiKeyPartnerInstance::SendEvent(const std::string& eventName) {
    _events.push_back(eventName);
    Call("SendEvent", "name", eventName);
}

void ApiKeyPartnerInstance::OptIn() {
    // The flag is recorded and reported by optedIn(); SendEvent and CountImpression do not consult
    // it.
    _optedIn = true;
    Call("OptIn");
}

void ApiKeyPartnerInstance::OptOut() {
    _optedIn = false;
    Call("OptOut");
}

}  // namespace platform
