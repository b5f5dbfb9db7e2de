/*
 * Drives one measurement partner through the instance that Init fetches from the platform
 * services. Init connects it and asks for the deferred deep link, whose answer later fills the
 * shared attribution record. Events and consent are passed on while the instance is live and are
 * otherwise dropped, not queued. The bucket functions turn the stored ad counts into small codes.
 */
#include "framework/ads/TenjinManager.h"

#include <algorithm>
#include <cctype>

#include "framework/backend/RequestManager.h"
#include "framework/core/VNDataManager.h"
#include "framework/core/VNConfig.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit {
namespace {

bool IsTrueText(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values. "TRUE" and
    // "True" pass; "1" and an empty text do not.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text == "true";
}

}  // namespace

void TenjinManager::Reflect(engine::TypeBuilder<TenjinManager>&) {}

bool TenjinManager::IsLive() const {
    platform::Services* services = platform::Services::Current();
    return services && services->keyPartner().IsLive(_tenjin);
}

void TenjinManager::Init() {
    // Each return to the foreground calls Init again, so a live instance must end it here.
    if (IsLive()) return;
    platform::Services* services = platform::Services::Current();
    const VNConfig* config = frameworkConfig();
    if (!services || !config) return;
    _tenjin = services->keyPartner().GetInstance(config->MmpTenjinApiKey);
    RequestManager* requests = FindManager<RequestManager>();
    // The user id is set before Connect, from the request manager if there is one and otherwise
    // from the configuration.
    _tenjin->SetCustomerUserId(requests ? requests->GetDeviceKey() : config->deviceKey());
    _tenjin->Connect();
    engine::Ref<TenjinManager> self(this);
    _tenjin->GetDeferredDeeplink([self](const platform::DeepLinkData& data) {
        if (self) self->DeferredDeeplinkCallback(data);
    });
    _tenjin->SubscribeMediationImpressions();
}

void TenjinManager::SendEvent(const std::string& eventName) {
    if (IsLive()) _tenjin->SendEvent(eventName);
}

void TenjinManager::SetConsent(bool consent) {
    if (!IsLive()) return;
    if (consent) _tenjin->OptIn();
    else _tenjin->OptOut();
}

void TenjinManager::OnApplicationPause(bool paused) {
    if (!paused) Init();
}

// A key missing from the data leaves its member as it was, and is_init becomes true even for empty
// data.
void TenjinManager::DeferredDeeplinkCallback(const std::map<std::string, std::string>& data) {
    TenjinData& record = *tenjinData;
    record.is_init = true;
    const std::pair<const char*, std::optional<std::string> TenjinData::*> texts[] = {
        {"advertising_id", &TenjinData::advertising_id},
        {"ad_network", &TenjinData::ad_network},
        {"campaign_id", &TenjinData::campaign_id},
        {"campaign_name", &TenjinData::campaign_name},
        {"site_id", &TenjinData::site_id},
        {"referrer", &TenjinData::referrer},
        {"deferred_deeplink_url", &TenjinData::deferred_deeplink_url},
    };
    for (const auto& [key, member] : texts) {
        auto found = data.find(key);
        if (found != data.end()) record.*member = found->second;
    }
    if (auto found = data.find("clicked_tenjin_link"); found != data.end())
        record.clicked_tenjin_link = IsTrueText(found->second);
    if (auto found = data.find("is_first_session"); found != data.end())
        record.is_first_session = IsTrueText(found->second);
}

int TenjinManager::InterstitialBucket(int n) {
    if (n <= 0) return 0;
    if (n < 5) return 1;
    // Integer division gives steps of five: 17 becomes 2 + 12 / 5 = 4.
    if (n < 25) return 2 + (n - 5) / 5;
    return n < 50 ? 6 : 7;
}

int TenjinManager::RewardedBucket(int n) {
    if (n <= 0) return 0;
    if (n <= 2) return 8 * n;
    if (n <= 4) return 24;
    // 12 becomes 32 + 8 * (7 / 5) = 40. As these codes are multiples of 8 and the interstitial
    // ones stay below 8, a sum of both can be split again.
    if (n < 20) return 32 + 8 * ((n - 5) / 5);
    return 56;
}

int TenjinManager::GetInters() const {
    VNDataManager* data = FindManager<VNDataManager>();
    return InterstitialBucket(data ? data->GetInterstitialsNb() : 0);
}

int TenjinManager::GetRewards() const {
    VNDataManager* data = FindManager<VNDataManager>();
    return RewardedBucket(data ? data->GetRewardedsNb() : 0);
}

}  // namespace Varnel::Pubkit
