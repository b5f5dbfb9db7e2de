/*
 * Filters the JSON a backend serves into a copy worth keeping, and writes such a copy into a
 * configuration record. VNManager stores what Merged returns, and a later launch passes that text
 * to Apply before the managers read the record. Both run each field through Good, so Set receives
 * only values whose type and range were checked. InForce goes the other way, from record to text,
 * for the log.
 */
#include "framework/core/VNRemoteConfig.h"

#include <nlohmann/json.hpp>

#include "framework/core/VNConfig.h"
#include "framework/rules/VNConfigRules.h"

namespace Varnel::Pubkit {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The copy as an object; anything else reads as none, logged by `what`.
json ObjectOf(const std::string& text, const char* what) {
    // Empty text is the normal state before a first copy is kept, so it gives no warning.
    if (text.empty()) return json::object();
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_object()) return parsed;
    VNConfig::LogWarning(std::string("remote configuration: ") + what + " is not a JSON object; it is not used");
    return json::object();
}

bool Good(const std::string& name, const json& value, const char* where) {
    std::string problem = VNConfigRules::Problem(name, value);
    if (problem.empty()) return true;
    VNConfig::LogWarning(std::string("remote configuration: ") + where + " field " + name + " dropped: " + problem);
    return false;
}

// Call only after Good: get throws on a value of the wrong type. A name the rules accept but this
// chain lacks would change nothing, yet Apply would count it.
void Set(VNConfig& config, const std::string& name, const json& value) {
    if (name == "InterstitialInterval") config.InterstitialInterval = value.get<float>();
    else if (name == "rewardedResetDelay") config.rewardedResetDelay = value.get<bool>();
    else if (name == "BannerDisplayOnInit") config.BannerDisplayOnInit = value.get<bool>();
    else if (name == "ABVersion") config.ABVersion = value.get<int>();
    else if (name == "ABSamples") config.ABSamples = value.get<std::vector<std::string>>();
    else if (name == "RateBoxShow") config.RateBoxShow = value.get<bool>();
    else if (name == "activeLogs") config.activeLogs = value.get<int>();
    else if (name == "ABDebugLog") config.ABDebugLog = value.get<bool>();
}

}  // namespace

std::string VNRemoteConfig::Merged(const std::string& served, const std::string& previous) {
    json answer = json::parse(served, nullptr, false);
    if (!answer.is_object()) {
        VNConfig::LogWarning("remote configuration: the backend's answer is not a JSON object; the last good copy stays");
        return "";
    }
    // What the backend serves is the whole remote part: a field it no longer serves goes back to
    // the shipped value, and a bad one keeps its last good value.
    json before = ObjectOf(previous, "the kept copy");
    // Served {"ABVersion":-1,"RateBoxShow":true} over previous {"ABVersion":3,"ABDebugLog":true}
    // gives {"ABVersion":3,"RateBoxShow":true}: the bad value falls back, and the field no longer
    // served disappears.
    json kept = json::object();
    for (const auto& [name, value] : answer.items()) {
        if (Good(name, value, "served")) kept[name] = value;
        else if (before.contains(name)) kept[name] = before[name];
    }
    // With no field left this is "{}", not "", so the caller stores it and earlier overrides end.
    return kept.dump();
}

int VNRemoteConfig::Apply(const std::string& stored, VNConfig& config) {
    int applied = 0;
    json kept = ObjectOf(stored, "the kept copy");
    for (const auto& [name, value] : kept.items()) {
        // Checked again because the text comes from storage and Merged carries previous values
        // over unchecked.
        if (!Good(name, value, "kept")) continue;
        Set(config, name, value);
        ++applied;
    }
    // On 0 VNManager discards its copy of the record and stays on the shipped one.
    return applied;
}

std::string VNRemoteConfig::InForce(const VNConfig& config) {
    // The ordered type keeps insertion order; plain json would sort the fields by name.
    ordered_json fields;
    fields["InterstitialInterval"] = config.InterstitialInterval;
    fields["rewardedResetDelay"] = config.rewardedResetDelay;
    fields["BannerDisplayOnInit"] = config.BannerDisplayOnInit;
    fields["ABVersion"] = config.ABVersion;
    fields["ABSamples"] = config.ABSamples;
    fields["RateBoxShow"] = config.RateBoxShow;
    fields["activeLogs"] = config.activeLogs;
    fields["ABDebugLog"] = config.ABDebugLog;
    return fields.dump();
}

}  // namespace Varnel::Pubkit
