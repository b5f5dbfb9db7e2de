/*
 * Holds the simulation's settings as text under dotted keys and checks changes against a table of
 * kinds, ranges and defaults. A JSON file is flattened into dotted keys and an override is split
 * at its equals sign; both then go through Set, the one place that stores values after
 * construction. The typed getters parse the stored text again at each call, so a change is seen by
 * the next read.
 */
#include "platform/core/SimSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace platform {
namespace {

enum class Kind { Bool, Number, Int, Text, Reachability };

// The range applies to Number and Int alone; the other kinds ignore it. The default is stored
// unchecked, so it must itself satisfy the rule.
struct KeyRule {
    const char* key;
    Kind kind;
    const char* defaultValue;
    double min;
    double max;
};

// Marks a range as open at the top in error messages. It also lies below the largest 32-bit int,
// so a whole-number setting accepted by Fits can be cast without overflow.
constexpr double kBig = 1e9;

// Keep in step with platform/README.md.
constexpr KeyRule kKeys[] = {
    {"ads.initialize", Kind::Bool, "true", 0, 0},
    {"ads.initLatency", Kind::Number, "0.25", 0, kBig},
    {"ads.fillRate", Kind::Number, "1", 0, 1},
    {"ads.loadLatency", Kind::Number, "0.5", 0, kBig},
    {"ads.displayDuration", Kind::Number, "2", -1, kBig},
    {"ads.displayFailRate", Kind::Number, "0", 0, 1},
    {"ads.hiddenTwice", Kind::Bool, "false", 0, 0},
    {"ads.rewarded.grantReward", Kind::Bool, "true", 0, 0},
    {"ads.rewarded.rewardAfter", Kind::Number, "1.5", 0, kBig},
    {"ads.revenue.interstitial", Kind::Number, "0.01", 0, kBig},
    {"ads.revenue.rewarded", Kind::Number, "0.02", 0, kBig},
    {"ads.revenue.banner", Kind::Number, "0.0005", 0, kBig},
    {"ads.banner.refresh", Kind::Number, "30", 0, kBig},
    {"ads.networks", Kind::Text, "SimNetworkA,SimNetworkB,SimNetworkC", 0, 0},
    {"ads.consentDialogState", Kind::Int, "2", 0, 2},
    {"ads.countryCode", Kind::Text, "US", 0, 0},
    {"device.limitAdTracking", Kind::Bool, "false", 0, 0},
    {"device.advertisingIdLatency", Kind::Number, "0.1", 0, kBig},
    {"device.language", Kind::Text, "", 0, 0},
    {"device.model", Kind::Text, "", 0, 0},
    {"app.version", Kind::Text, "0.1.0", 0, 0},
    {"app.installerName", Kind::Text, "", 0, 0},
    {"app.developerBuild", Kind::Bool, "true", 0, 0},
    {"network.reachability", Kind::Reachability, "auto", 0, 0},
    {"partners.deeplink.deliver", Kind::Bool, "true", 0, 0},
    {"partners.deeplink.latency", Kind::Number, "0.5", 0, kBig},
    {"social.initialize", Kind::Bool, "true", 0, 0},
    {"social.initLatency", Kind::Number, "0.1", 0, kBig},
    {"rating.minRequests", Kind::Int, "1", 1, kBig},
    {"rating.maxShows", Kind::Int, "1", 0, kBig},
    {"rating.cooldown", Kind::Number, "0", 0, kBig},
    {"rating.autoClose", Kind::Number, "-1", -1, kBig},
};

// Free-form text keys: every key under these prefixes is accepted as text.
constexpr const char* kPrefixes[] = {"partners.deeplink.data."};

const KeyRule* FindKey(std::string_view key) {
    for (const KeyRule& rule : kKeys)
        if (key == rule.key) return &rule;
    return nullptr;
}

bool IsPrefixedKey(std::string_view key) {
    for (const char* prefix : kPrefixes) {
        std::string_view p(prefix);
        // The key must be longer than the prefix: "partners.deeplink.data.url" passes, while the
        // bare prefix does not and goes on to the table lookup.
        if (key.size() > p.size() && key.substr(0, p.size()) == p) return true;
    }
    return false;
}

// Accepts text only if strtod consumes all of it: "1.5" passes and "1.5s" fails. Overflow is
// caught through errno, which must be cleared first, and "inf" or "nan" through isfinite.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
}

// Matching is exact and in lower case, so "True" is refused. On a refusal `out` keeps the caller's
// value, which is how GetBool falls back to false.
bool ParseBool(std::string_view text, bool& out) {
    if (text == "true" || text == "1" || text == "on" || text == "yes") return out = true, true;
    if (text == "false" || text == "0" || text == "off" || text == "no") return out = false, true;
    return false;
}

std::string Expectation(const KeyRule& rule) {
    std::ostringstream text;
    switch (rule.kind) {
        case Kind::Bool: return "true or false";
        case Kind::Text: return "text";
        case Kind::Reachability: return "auto, none, mobile or local";
        case Kind::Number: text << "a number"; break;
        case Kind::Int: text << "a whole number"; break;
    }
    // For ads.fillRate this reads "a number from 0 to 1", for ads.initLatency "a number of at
    // least 0".
    if (rule.max < kBig) text << " from " << rule.min << " to " << rule.max;
    else text << " of at least " << rule.min;
    return text.str();
}

bool Fits(const KeyRule& rule, const std::string& value) {
    bool flag = false;
    double number = 0;
    switch (rule.kind) {
        case Kind::Text: return true;
        case Kind::Bool: return ParseBool(value, flag);
        case Kind::Reachability:
            return value == "auto" || value == "none" || value == "mobile" || value == "local";
        case Kind::Number:
            return ParseNumber(value, number) && number >= rule.min && number <= rule.max;
        case Kind::Int:
            // Compared as a number, so "2.0" counts as whole and "2.5" does not.
            return ParseNumber(value, number) && number == std::floor(number) && number >= rule.min &&
                   number <= rule.max;
    }
    return false;
}

// Turns a JSON value into the text form that Set expects, so the file and the overrides share the
// same checks. Strings are taken directly because dump would keep their quotes; an array such as
// ["a","b"] becomes "a,b", the form of the ads.networks default.
std::string ScalarText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_array()) {
        std::string joined;
        for (const auto& item : value) {
            if (!joined.empty()) joined += ",";
            joined += ScalarText(item);
        }
        return joined;
    }
    return value.dump();
}

// {"ads": {"fillRate": 0.5}} becomes a Set of "ads.fillRate" to "0.5". A refused entry is logged
// by Set and the walk goes on, so the valid ones around it still apply.
void Flatten(SimSettings& settings, const nlohmann::json& node, const std::string& prefix,
             const std::string& origin) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        if (it->is_object()) Flatten(settings, *it, key, origin);
        else settings.Set(key, ScalarText(*it), origin);
    }
}

}  // namespace

SimSettings::SimSettings() {
    for (const KeyRule& rule : kKeys) _values.emplace(rule.key, rule.defaultValue);
}

bool SimSettings::LoadFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        engine::Log::Error("Simulation settings " + path + ": cannot be read; using the defaults");
        return false;
    }
    // Settings are flattened recursively: a file nested past any real one is refused whole.
    constexpr int kMaxSettingsDepth = 32;
    // Once set, this stays set and the parser callback rejects everything that follows. It is
    // tested before the root's type so that the log names the depth as the cause.
    bool tooDeep = false;
    auto bounded = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        tooDeep = tooDeep || depth > kMaxSettingsDepth;
        return !tooDeep;
    };
    // The last argument turns off exceptions: a syntax error gives a discarded value, handled
    // below.
    nlohmann::json root = nlohmann::json::parse(file, bounded, false);
    if (tooDeep) {
        engine::Log::Error("Simulation settings " + path + ": nested deeper than " +
                           std::to_string(kMaxSettingsDepth) + " levels; using the defaults");
        return false;
    }
    if (root.is_discarded() || !root.is_object()) {
        engine::Log::Error("Simulation settings " + path + ": not a JSON object; using the defaults");
        return false;
    }
    Flatten(*this, root, "", path);
    return true;
}

bool SimSettings::ApplyOverride(std::string_view keyValue, std::string_view origin) {
    // Only the first equals sign splits, so a value may contain more of them; "key=" is passed on
    // with an empty value.
    size_t equals = keyValue.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        engine::Log::Error(std::string(origin) + ": \"" + std::string(keyValue) +
                           "\" is not key=value; ignored");
        return false;
    }
    return Set(keyValue.substr(0, equals), keyValue.substr(equals + 1), origin);
}

bool SimSettings::Set(std::string_view key, std::string_view value, std::string_view origin) {
    std::string text(value);
    if (IsPrefixedKey(key)) {
        _values[std::string(key)] = text;
        return true;
    }
    const KeyRule* rule = FindKey(key);
    if (!rule) {
        engine::Log::Error("Simulation settings " + std::string(origin) + ": unknown key '" +
                           std::string(key) + "'; ignored");
        return false;
    }
    if (!Fits(*rule, text)) {
        engine::Log::Error("Simulation settings " + std::string(origin) + ": '" + std::string(key) +
                           "' = '" + text + "' is not " + Expectation(*rule) + "; keeping '" +
                           Raw(key) + "'");
        return false;
    }
    _values[std::string(key)] = text;
    return true;
}

std::string SimSettings::Raw(std::string_view key) const {
    auto it = _values.find(key);
    return it == _values.end() ? std::string() : it->second;
}

double SimSettings::GetNumber(std::string_view key) const {
    double number = 0;
    ParseNumber(Raw(key), number);
    return number;
}

int SimSettings::GetInt(std::string_view key) const {
    double number = GetNumber(key);
    // Casting a double beyond the int range is undefined, so large numbers are capped first; a
    // fraction is cut toward zero.
    return number >= 2147483647.0 ? 2147483647 : static_cast<int>(number);
}

bool SimSettings::GetBool(std::string_view key) const {
    bool flag = false;
    ParseBool(Raw(key), flag);
    return flag;
}

std::string SimSettings::GetString(std::string_view key) const { return Raw(key); }

std::map<std::string, std::string> SimSettings::GetPrefixed(std::string_view prefix) const {
    std::map<std::string, std::string> found;
    // Keys sharing a prefix sit together in the sorted map, so the scan starts at the first
    // candidate and stops at the first mismatch.
    for (auto it = _values.lower_bound(prefix); it != _values.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        found.emplace(it->first.substr(prefix.size()), it->second);
    }
    return found;
}

}  // namespace platform
