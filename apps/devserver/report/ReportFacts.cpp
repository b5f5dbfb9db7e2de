/*
 * Condenses one stored session report into the figures the analyses count. Of dates the report
 * first, then reads its texts, its games and its ads, and returns early with what it has when the
 * body cannot be read further. Revenue passes through SaturatedRevenue at each addition, so the
 * sums per format and per network stay finite. Members of an unexpected type count as zero or
 * empty instead of failing.
 */
#include "apps/devserver/report/ReportFacts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "apps/devserver/report/ReportCheck.h"
#include "apps/devserver/report/Utf8Text.h"

namespace devserver {
namespace {

using nlohmann::json;

constexpr double kLargestRevenue = std::numeric_limits<double>::max();

// A count that is missing or no number is 0, and a fraction is cut, so 2.9 gives 2. The clamp
// comes before the cast because casting a double outside the integer's range is undefined: 1e300
// becomes 2147483647.
int64_t IntOf(const json& object, const std::string& name) {
    auto found = object.find(name);
    if (found == object.end() || !found->is_number()) return 0;
    double value = found->get<double>();
    if (std::isnan(value)) return 0;
    return static_cast<int64_t>(std::clamp(value, double{INT32_MIN}, double{INT32_MAX}));
}

// Two revenues of 1e308 add up to infinity, which is brought back to the largest double; a sum
// that is not a number becomes 0.
double SaturatedRevenue(double sum) { return std::isnan(sum) ? 0 : std::clamp(sum, -kLargestRevenue, kLargestRevenue); }

// When the report says it was made, in Unix milliseconds; 0 when it does not say.
int64_t MadeMs(const std::string& queryJson) {
    // Answers -1 for a time that is present but is not 1 to 12 digits, which Of tells apart from
    // 0. Twelve digits times 1000 stay far below the limit of int64_t, so neither stoll nor the
    // product overflows.
    json query = json::parse(queryJson, nullptr, false);
    if (!query.is_object() || !query.contains("made_at") || !query["made_at"].is_string()) return 0;
    const std::string& text = query["made_at"].get_ref<const std::string&>();
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(text) * 1000;
}

}  // namespace

// Division rounds toward zero, so a time before 1970 that is not on a day boundary needs one day
// less: -1 ms gives day -1, and so does -86400000.
int64_t ReportFacts::DayOf(int64_t unixMs) {
    int64_t day = unixMs / 86400000;
    return unixMs < 0 && unixMs % 86400000 ? day - 1 : day;
}

double ReportFacts::revenue() const {
    double total = 0;
    for (const Format& format : formats) total = SaturatedRevenue(total + format.revenue);
    return total;
}


ReportFacts ReportFacts::Of(const std::string& body, const std::string& deviceKey, int64_t receivedMs,
                            const std::string& queryJson, const TimeZone& zone) {
    ReportFacts facts;
    facts.deviceKey = deviceKey;
    // Both days start as the arrival's; only a plausible time of the report's own replaces day,
    // while arrivalDay stays.
    facts.day = facts.arrivalDay = zone.DayOf(receivedMs);
    int64_t made = MadeMs(queryJson);
    if (made > 0 && made <= receivedMs + kAheadMs && made >= receivedMs - kBehindMs) facts.day = zone.DayOf(made);
    else if (made != 0) facts.datedByArrival = true;
    // Servable hands back a different text when the body nests too deep, so this stops before the
    // recursive parser; the device and the days are kept.
    if (ReportCheck::Servable(body) != body) return facts;
    json app = json::parse(body, nullptr, false);
    if (!app.is_object()) return facts;
    // Texts that become the analyses' filters are held short: they key the summary tables.
    auto text = [](const json& object, const char* name) {
        auto found = object.find(name);
        return found != object.end() && found->is_string() ? found->get<std::string>().substr(0, 64) : std::string();
    };
    if (app.contains("game_ab_testing") && app["game_ab_testing"].is_string())
        facts.sample = Utf8Text::Prefix(app["game_ab_testing"].get<std::string>(), 128);
    facts.version = text(app, "game_version");
    if (!app.contains("session") || !app["session"].is_object()) return facts;
    const json& session = app["session"];
    facts.installer = text(session, "installerName");
    auto games = session.find("games");
    if (games != session.end() && games->is_array()) {
        for (const json& game : *games) {
            if (!game.is_object()) continue;
            std::string status = game.value("status", json()).is_string() ? game["status"].get<std::string>() : "";
            facts.games.push_back({IntOf(game, "level"), status == "WIN", status == "LOSE"});
        }
    }
    // An empty object stands in for missing events, so the lookups below all give 0.
    json events = session.contains("events") && session["events"].is_object() ? session["events"] : json::object();
    for (size_t f = 0; f < kFormats.size(); ++f) {
        Format& format = facts.formats[f];
        std::string name = kFormats[f];
        format.shown = IntOf(events, name + "_show");
        format.clicks = IntOf(events, name + "_click");
        auto ads = session.find("ads_" + name);
        if (ads == session.end() || !ads->is_array()) continue;
        for (const json& ad : *ads) {
            // An entry that is no object still counts as an impression, with no revenue, but
            // enters no network's figures.
            ++format.impressions;
            double revenue = ad.is_object() && ad.contains("revenue") && ad["revenue"].is_number() ? ad["revenue"].get<double>() : 0;
            format.revenue = SaturatedRevenue(format.revenue + revenue);
            if (!ad.is_object()) continue;
            if (facts.country.empty()) facts.country = text(ad, "country_code");
            std::string network = text(ad, "network_name");
            auto same = std::find_if(facts.networks.begin(), facts.networks.end(),
                                     [&](const NetworkAds& n) { return n.format == f && n.network == network; });
            // The insertion may move the vector's elements, so the iterator it returns is the one
            // used from here on.
            if (same == facts.networks.end()) same = facts.networks.insert(facts.networks.end(), NetworkAds{f, network, 0, 0});
            same->impressions += 1;
            same->revenue = SaturatedRevenue(same->revenue + revenue);
        }
    }
    facts.fullscreenAds = facts.formats[0].shown + facts.formats[1].shown;
    return facts;
}

}  // namespace devserver
