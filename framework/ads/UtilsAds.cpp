#include "framework/ads/UtilsAds.h"

#include "framework/ads/Ads.h"
#include "framework/backend/RequestManager.h"
#include "framework/core/VNManager.h"

namespace Varnel::Pubkit {

void UtilsAds::Reflect(engine::TypeBuilder<UtilsAds>&) {}

std::string UtilsAds::AdQuery(const AdJson& ad) {
    // The ad comes from the backend: its game key is a value like any other, encoded.
    return RequestManager::QueryPair("ads_game_key", ad.game_key) +
           RequestManager::QueryPair("ads_game_id", std::to_string(ad.game_id)) +
           RequestManager::QueryPair("ads_device_id", std::to_string(ad.device_id)) +
           RequestManager::QueryPair("ads_video_id", std::to_string(ad.video_id));
}

std::string UtilsAds::GetUrl(const std::string& action) const {
    VNManager* framework = vnManager();
    RequestManager* requests = framework ? framework->requestManager.get() : nullptr;
    if (!requests) return "";
    Ads* box = crossPromo();
    return requests->GetUrl("ads/" + action, box && box->ad ? AdQuery(*box->ad) : "");
}

void UtilsAds::RequestAd(OnComplete action) {
    VNManager* framework = vnManager();
    if (!framework || !framework->vnConfig || framework->vnConfig->gameVnId.empty() || !framework->requestManager) return;
    framework->requestManager->SendGet(GetUrl("request"), [action](std::optional<std::string> json) {
        if (!action) return;
        action(json ? AdJson::FromAnswer(*json) : std::nullopt);
    });
}

void UtilsAds::DisplayAd() {
    VNManager* framework = vnManager();
    if (framework && framework->requestManager) framework->requestManager->SendGet(GetUrl("display"));
}

void UtilsAds::ClickAd() {
    VNManager* framework = vnManager();
    if (framework && framework->requestManager) framework->requestManager->SendGet(GetUrl("click"));
}

}  // namespace Varnel::Pubkit
