/*
 * Parses a cross-promotion answer into an AdJson; a parse or field error is logged and gives
 * nullopt, so no JSON exception reaches the caller.
 */
#include "framework/ads/AdJson.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Varnel::Pubkit {

std::optional<AdJson> AdJson::FromAnswer(const std::string& json) {
    try {
        nlohmann::json answer = nlohmann::json::parse(json);
        // A missing "data" throws and fails the whole answer. Inside it, a missing field just
        // takes its default, while one of the wrong type throws.
        const nlohmann::json& data = answer.at("data");
        AdJson ad;
        ad.game_key = data.value("game_key", "");
        ad.game_id = data.value("game_id", 0);
        ad.video_id = data.value("video_id", 0);
        ad.device_id = data.value("device_id", 0);
        ad.link = data.value("link", "");
        ad.video = data.value("video", "");
        ad.name = data.value("name", "");
        return ad;
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("[Pubkit] cross-promotion answer is not an ad: ") + error.what());
        return std::nullopt;
    }
}

}  // namespace Varnel::Pubkit
