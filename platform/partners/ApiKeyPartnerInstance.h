#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

namespace platform {

class AdMediation;
class Journal;
class SimScheduler;
class SimSettings;

/// The deferred deep-link data of the API-key partner: text keys and values.
using DeepLinkData = std::map<std::string, std::string>;

/// The instance of the API-key attribution partner for one API key, simulated: it records the
/// customer user identifier, connections, events and opt-in state, delivers the deferred deep link
/// from the simulation settings, and counts the paid impressions it is subscribed to.
class ApiKeyPartnerInstance {
public:
    ApiKeyPartnerInstance(std::string maskedKey, const SimSettings& settings, SimScheduler& scheduler,
                          Journal& journal, AdMediation& mediation);
    ~ApiKeyPartnerInstance();
    ApiKeyPartnerInstance(const ApiKeyPartnerInstance&) = delete;
    ApiKeyPartnerInstance& operator=(const ApiKeyPartnerInstance&) = delete;

    /// Sets the customer user identifier.
    void SetCustomerUserId(const std::string& userId);
    /// Connects (reports a session start).
    void Connect();
    /// Asks for the deferred deep link; `callback` gets the data on the main thread in a later frame.
    void GetDeferredDeeplink(std::function<void(const DeepLinkData&)> callback);
    /// Subscribes to the ad-mediation service's paid-impression reports.
    void SubscribeMediationImpressions();
    /// Sends an event by name.
    void SendEvent(const std::string& eventName);
    /// Opts the user in to tracking.
    void OptIn();
    /// Opts the user out of tracking.
    void OptOut();

    /// The customer user identifier last set.
    const std::string& customerUserId() const { return _customerUserId; }
    /// Connections so far.
    int connections() const { return _connections; }
    /// Events sent so far, in order.
    const std::vector<std::string>& events() const { return _events; }
    /// Paid impressions received through the subscription.
    int impressions() const { return _impressions; }
    /// False after OptOut, until OptIn.
    bool optedIn() const { return _optedIn; }

private:
    void Call(const std::string& name, const std::string& argName = {}, const std::string& value = {});
    void CountImpression(const std::string& format, double revenue);

    std::string _maskedKey;
    const SimSettings& _settings;
    SimScheduler& _scheduler;
    Journal& _journal;
    AdMediation& _mediation;
    std::shared_ptr<bool> _alive;
    std::string _customerUserId;
    int _connections = 0;
    std::vector<std::string> _events;
    int _impressions = 0;
    bool _optedIn = true;
    bool _subscribed = false;
    std::vector<uint64_t> _subscriptions;
};

}  // namespace platform
