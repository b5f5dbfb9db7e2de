#pragma once

#include <functional>
#include <optional>
#include <string>

#include "framework/ads/AdJson.h"
#include "framework/core/BaseManager.h"

namespace Varnel::Pubkit {

/// Cross-promotion requests to the publisher's backend: ask for an ad, report its display and its
/// click. Every request carries the ad of the cross-promotion box, when it has one.
class UtilsAds : public BaseManager {
    ENGINE_REFLECT(UtilsAds, BaseManager)

    /// Gets the ad to show, or none when the request gave no usable answer.
    using OnComplete = std::function<void(std::optional<AdJson> ad)>;

    /// The request queue's address for "ads/" + `action`, with the box's ad in the query.
    std::string GetUrl(const std::string& action) const;
    /// Asks for an ad, unless the game has no identifier at the publisher.
    void RequestAd(OnComplete action);
    void DisplayAd();
    void ClickAd();

    /// The query that names `ad`: its game key, game, device and video.
    static std::string AdQuery(const AdJson& ad);
};

}  // namespace Varnel::Pubkit
