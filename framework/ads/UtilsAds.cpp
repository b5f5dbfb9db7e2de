/*
 * Builds cross-promotion addresses and sends them as GET requests through RequestManager. The ad
 * in the query is read from the cross-promotion box at the moment of the call, so DisplayAd and
 * ClickAd must run while the box still holds the ad they report.
 */
#include "framework/ads/UtilsAds.h"

#include "framework/ads/Ads.h"
#include "framework/backend/RequestManager.h"
#include "framework/core/VNConfig.h"

namespace Varnel::Pubkit {

void UtilsAds::Reflect(engine::TypeBuilder<UtilsAds>&) {}

std::string UtilsAds::AdQuery(const AdJson& ad) {
    // The ad comes from the backend: its game key is a value like any other, encoded.
    return RequestManager::QueryPair("ads_game_key", ad.game_key) +
           RequestManager::QueryPair("ads_game_id", std::to_string(ad.game_id)) +
           RequestManager::QueryPair("ads_device_id", std::to_string(ad.device_id)) +
           RequestManager::QueryPair("ads_video_id", std::to_string(ad.video_id));
}

// Gives an empty address without a request manager, and an empty query while the box has no ad.
std::string UtilsAds::GetUrl(const std::string& action) const {
    RequestManager* requests = FindManager<RequestManager>();
    if (!requests) return "";
    Ads* box = crossPromo();
    return requests->GetUrl("ads/" + action, box && box->ad ? AdQuery(*box->ad) : "");
}

// When the configuration, the game identifier or the request manager is missing, it returns
// without ever calling the action.
void UtilsAds::RequestAd(OnComplete action) {
    const VNConfig* config = frameworkConfig();
    RequestManager* requests = FindManager<RequestManager>();
    if (!config || config->gameVnId.empty() || !requests) return;
    requests->SendGet(GetUrl("request"), [action](std::optional<std::string> json) {
        if (!action) return;
        // A failed request reaches the caller as an empty optional.
        action(json ? AdJson::FromAnswer(*json) : std::nullopt);
    });
}

// Sent without a callback, so the caller learns nothing of the outcome.
void UtilsAds::DisplayAd() {
    if (RequestManager* requests = FindManager<RequestManager>()) requests->SendGet(GetUrl("display"));
}

void UtilsAds::ClickAd() {
    if (RequestManager* requests = FindManager<RequestManager>()) requests->SendGet(GetUrl("click"));
}

}  // namespace Varnel::Pubkit
