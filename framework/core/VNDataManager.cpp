/*
 * Counts what the player does in the stored preferences and reports milestones to the measurement
 * partners. Each increment stores the new total first and then compares that total with its list.
 * The partners are looked up in the World by their interface, so the data store does not depend on
 * the ads module.
 */
#include "framework/core/VNDataManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/core/BaseManager.h"
#include "framework/core/PartnerEvents.h"
#include "platform/device/DeviceInfo.h"

namespace Varnel::Pubkit {

void VNDataManager::Reflect(engine::TypeBuilder<VNDataManager>&) {}

void VNDataManager::Awake() {
    VNBehaviour::Awake();
    BaseManager::EnterSlot<VNDataManager>(*this);
    // Written only while the key is absent: later launches keep the first time, from which
    // GetDiffTimestamp measures.
    if (!HasKey(TIMESTAMP)) SetInt(TIMESTAMP, GetTimestamp());
}

int VNDataManager::GetTimestamp() {
    // The integer division drops the milliseconds: 1700000000999 becomes 1700000000.
    return static_cast<int>(static_cast<int64_t>(platform::DeviceInfo::UnixTimeMilliseconds() / 1000));
}

// Only an exact match sends: the tenth interstitial gives "10_interstitials_watched", the eleventh
// nothing. Without partners in the World the milestone passes silently.
void VNDataManager::CheckMmpEvent(int value, const std::vector<int>& milestones, const std::string& endString) {
    for (int milestone : milestones) {
        if (milestone != value) continue;
        PartnerEvents* partners = BaseManager::FindManager<PartnerEvents>(gameObject().world());
        if (partners) partners->SendEvent(std::to_string(value) + endString);
        return;
    }
}

void VNDataManager::IncrementInterstitialsNb() {
    int n = IncrementInt(INTERSTITIALS_NB);
    CheckMmpEvent(n, interstitialsWatchedMilestones, "_interstitials_watched");
}

void VNDataManager::IncrementRewardedsNb() {
    int n = IncrementInt(REWARDEDS_NB);
    CheckMmpEvent(n, rewardedsWatchedMilestones, "_rewardeds_watched");
}

// The won counter counts wins, not level numbers: the third win sends "3_level_reached" whichever
// level it was.
void VNDataManager::IncrementLevelPlayed(bool win) {
    int played = IncrementInt(LEVEL_PLAYED);
    CheckMmpEvent(played, levelPlayedMilestones, "_level_played");
    if (!win) return;
    int won = IncrementInt(LEVEL_WON);
    CheckMmpEvent(won, _levelsReachedMilestones, "_level_reached");
}

std::map<std::string, double> VNDataManager::GetGarnetRevenue() const {
    std::map<std::string, double> table;
    // With exceptions off, malformed text parses to a discarded value, which is no object and so
    // takes the error path below.
    nlohmann::json stored = nlohmann::json::parse(GetObjectJson(GARNET_REVENUE), nullptr, false);
    if (!stored.is_object()) {
        engine::Log::Error("[Pubkit] The stored revenue table is not a JSON object; reading it as empty");
        return table;
    }
    // Entries that are not numbers are skipped without a log line: {"a":1.5,"b":"x"} gives only
    // "a".
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (it.value().is_number()) table[it.key()] = it.value().get<double>();
    return table;
}

void VNDataManager::SetGarnetRevenue(const std::map<std::string, double>& dict) {
    // Starting from an object makes an empty table "{}"; a default JSON value would be null, which
    // GetGarnetRevenue rejects.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : dict) json[key] = value;
    SetObjectJson(GARNET_REVENUE, json.dump());
}

}  // namespace Varnel::Pubkit
