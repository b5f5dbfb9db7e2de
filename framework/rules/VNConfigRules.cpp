/*
 * Decides which configuration fields a backend may change and which values each accepts. Problem
 * picks the rule by field name and answers "" for a good value, or a phrase that reads on from the
 * field's name in a log line. It keeps no state, so VNRemoteConfig can run it on served and stored
 * values alike. RemoteFields is a separate list of the same names, so a new field has to be added
 * to both, and to Set and InForce in VNRemoteConfig.
 */
#include "framework/rules/VNConfigRules.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace Varnel::Pubkit {
namespace {

using nlohmann::json;

constexpr double kMaxInterstitialInterval = 86400;  // a day: beyond, interstitials are simply off
constexpr size_t kMaxSamples = 20;
constexpr size_t kMaxSampleName = 64;

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    // A first non-blank exists here, so the search from the end finds one too: " red " gives
    // "red".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string SamplesProblem(const json& value) {
    if (!value.is_array()) return "must be an array of sample names";
    // An empty array passes every check here and is accepted.
    if (value.size() > kMaxSamples) return "must hold at most " + std::to_string(kMaxSamples) + " samples";
    std::set<std::string> seen;
    for (const json& entry : value) {
        if (!entry.is_string()) return "must be an array of sample names";
        // Names are compared trimmed, so "red" and " red " count as the same sample.
        std::string name = Trimmed(entry.get<std::string>());
        if (name.empty()) return "must not hold an empty sample name";
        // The size is in bytes: 64 allows only 32 letters that take two bytes each in UTF-8.
        if (name.size() > kMaxSampleName) return "must hold names of at most " + std::to_string(kMaxSampleName) + " bytes";
        // The control group is always there, first; naming it again would make two samples of one.
        if (name == "control") return "must not name the control sample, which every test has";
        if (!seen.insert(name).second) return "names the sample " + name + " twice";
    }
    return "";
}

// A value written as 3.0 parses as floating point and is refused, although it is whole.
bool IsInteger(const json& value) { return value.is_number_integer() || value.is_number_unsigned(); }

}  // namespace

const std::vector<std::string>& VNConfigRules::RemoteFields() {
    static const std::vector<std::string> fields{"InterstitialInterval", "rewardedResetDelay", "BannerDisplayOnInit",
                                                 "ABVersion",            "ABSamples",          "RateBoxShow",
                                                 "activeLogs",           "ABDebugLog"};
    return fields;
}

std::string VNConfigRules::Problem(const std::string& name, const json& value) {
    if (name == "InterstitialInterval") {
        // The type test comes first because get would throw on a string. Both ends of the range
        // are accepted. The message spells the limit out, so it must change along with the
        // constant.
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0 ||
            value.get<double>() > kMaxInterstitialInterval)
            return "must be a number of seconds from 0 to 86400";
        return "";
    }
    if (name == "ABVersion") {
        // Compared as a double, so 3000000000 is refused here instead of being narrowed to an int
        // in Set.
        if (!IsInteger(value) || value.get<double>() < 0 || value.get<double>() > 2147483647.0)
            return "must be a whole number from 0 to 2147483647";
        return "";
    }
    if (name == "ABSamples") return SamplesProblem(value);
    if (name == "activeLogs") {
        // The categories add up as flags: 5 is 1 and 4, and 7 is all three.
        if (!IsInteger(value) || value.get<double>() < 0 || value.get<double>() > 7)
            return "must be a whole number from 0 to 7 (the log categories 1, 2 and 4)";
        return "";
    }
    if (name == "rewardedResetDelay" || name == "BannerDisplayOnInit" || name == "RateBoxShow" || name == "ABDebugLog")
        return value.is_boolean() ? "" : "must be true or false";
    // Unlisted names are refused, so the backend cannot replace fields such as AdsSdkKey.
    return "is not a field the backend may change";
}

}  // namespace Varnel::Pubkit
