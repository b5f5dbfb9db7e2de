#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/backend/AdData.h"
#include "framework/backend/GameData.h"
#include "framework/backend/TenjinData.h"

namespace Varnel::Pubkit {

/// One play session of the report: from a start or a return to the foreground to the next pause
/// or quit. Texts and records never set are written as null.
struct SessionData {
    std::optional<std::string> key;  ///< random version 4 UUID, drawn at creation
    bool is_first = false;
    bool is_consent_flow_shown = false;
    int consent_flow_status = 0;
    int nb_start = 0;  ///< games started in this session and not finished
    int nb_win = 0;
    int nb_lose = 0;
    int playtime = 0;  ///< game-clock milliseconds since the session was created
    int time_load = 0;
    int time_no_ads = 0;
    int time_ads = 0;
    int fps = 0;
    int fps_no_ads = 0;
    int fps_ads = 0;
    std::optional<std::string> app_tracking_status;
    std::optional<std::string> push_notif_status;
    std::shared_ptr<TenjinData> tenjin;  ///< the partner's own record, shared
    std::optional<std::string> bundleID;
    std::optional<std::string> mmp;
    std::optional<std::string> mediation;
    std::optional<std::string> installerName;
    std::vector<std::pair<std::string, int>> events;  ///< named counters, in the order first added
    std::vector<GameData> games;                      ///< in start order
    std::vector<AdData> ads_interstitial;
    std::vector<AdData> ads_rewarded;
    std::vector<AdData> ads_banner;
};

}  // namespace Varnel::Pubkit
