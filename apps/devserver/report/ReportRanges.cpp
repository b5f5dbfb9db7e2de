/*
 * Refuses a session report with a figure outside its plausible range, naming the first such
 * member. Problem works from the device's figures to the session's, then the event counters, the
 * games and the ads, and stops at the first group with a problem. OutOf does the comparison and
 * words the reason, with Text writing the bounds. The report must already have its members and
 * types checked, since the const lookups of session, events, games and the ad lists have no
 * fallback for a missing member.
 */
#include "apps/devserver/report/ReportRanges.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace devserver {
namespace {

using nlohmann::json;

// Whole bounds are written without an exponent or decimals, so 1e9 reads 1000000000; others take
// the JSON library's number form. The limit of 1e15 keeps the cast within int64_t.
std::string Text(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<int64_t>(value));
    json number = value;
    return number.dump();
}

// The member `name` of `object` when it is a number outside [low, high]: what to say of it.
std::string OutOf(const json& object, const std::string& where, const char* name, double low, double high,
                  const char* unit = "") {
    auto found = object.find(name);
    // A missing or null figure passes: the presence and type of members is not judged here.
    if (found == object.end() || !found->is_number()) return "";
    double value = found->get<double>();
    if (std::isfinite(value) && value >= low && value <= high) return "";
    return where + name + " must be from " + Text(low) + " to " + Text(high) + unit;
}

// The arguments are all evaluated before the call, so this picks the first reason in the order
// written and does not cut the checks short.
template <class... Checks>
std::string First(Checks... problems) {
    for (const std::string& problem : {problems...})
        if (!problem.empty()) return problem;
    return "";
}

}  // namespace

std::string ReportRanges::Problem(const json& report) {
    const double count = static_cast<double>(kMaxCount), ms = static_cast<double>(kMaxMilliseconds);
    std::string problem = First(OutOf(report, "", "device_memory_size", 0, 1e7),
                                OutOf(report, "", "device_processor_count", 0, 1024),
                                OutOf(report, "", "device_processor_frequency", 0, 1e6));
    if (!problem.empty()) return problem;
    const json& session = report["session"];
    problem = First(OutOf(session, "session.", "nb_start", 0, count), OutOf(session, "session.", "nb_win", 0, count),
                    OutOf(session, "session.", "nb_lose", 0, count), OutOf(session, "session.", "playtime", 0, ms, " ms"),
                    OutOf(session, "session.", "time_load", 0, ms), OutOf(session, "session.", "time_no_ads", 0, ms),
                    OutOf(session, "session.", "time_ads", 0, ms), OutOf(session, "session.", "fps", 0, 1000),
                    OutOf(session, "session.", "fps_no_ads", 0, 1000), OutOf(session, "session.", "fps_ads", 0, 1000));
    if (!problem.empty()) return problem;
    // Event names are not known beforehand, so the counters are walked instead of looked up, and
    // unlike the figures above a value that is no number is refused too.
    for (const auto& [name, value] : session["events"].items())
        if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > count)
            return "session.events." + name + " must be from 0 to " + Text(count);
    const json& games = session["games"];
    for (size_t i = 0; i < games.size(); ++i) {
        std::string where = "session.games[" + std::to_string(i) + "].";
        // Levels start at 1, so a level of 0 is refused, while a score may be negative down to
        // -1000000000.
        problem = First(OutOf(games[i], where, "level", 1, static_cast<double>(kMaxLevel)),
                        OutOf(games[i], where, "score", -kMaxScore, kMaxScore),
                        OutOf(games[i], where, "playtime", 0, ms, " ms"));
        if (!problem.empty()) return problem;
    }
    for (const char* list : {"ads_interstitial", "ads_rewarded", "ads_banner"}) {
        const json& ads = session[list];
        for (size_t i = 0; i < ads.size(); ++i) {
            problem = OutOf(ads[i], "session." + std::string(list) + "[" + std::to_string(i) + "].", "revenue", 0,
                            kMaxAdRevenue, " (USD)");
            if (!problem.empty()) return problem;
        }
    }
    return "";
}

}  // namespace devserver
