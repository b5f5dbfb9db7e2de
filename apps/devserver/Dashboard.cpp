/*
 * Builds one HTML page from the stored session reports and the counts of cross-promotion actions.
 * Render walks the reports once, adding what it finds to totals per level, totals per ad format
 * and lists with one entry per session, then turns those into the labels, series and rows that
 * BarChart and Table draw. SessionsOverTime makes its own pass over the same reports and needs
 * them oldest first, as does the trimming to the latest sessions. Text stays raw until BarChart
 * and Table write it, where Escape is applied. Nothing is kept between calls.
 */
#include "apps/devserver/Dashboard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace devserver {
namespace {

using nlohmann::json;

// One set of bars. values runs in step with the labels given to BarChart, and a list that ends
// early is drawn as zeros. colour goes into the markup as it stands, so it has to be one of the
// fixed colours in this file.
struct Series {
    std::string name;
    std::string colour;
    std::vector<double> values;
};

// wins, losses and unfinished add up to games, because Render puts each game into exactly one of
// the three.
struct LevelGames {
    int games = 0, wins = 0, losses = 0, unfinished = 0;
};

// shown and clicked are sums of the reports' event counters, while impressions and revenue come
// from their lists of ads, so the two pairs need not agree.
struct AdFormat {
    int64_t shown = 0, clicked = 0, impressions = 0;
    double revenue = 0;
};

// Figures too large for fixed notation keep four significant digits; a figure that is no number
// at all (a sum past the range of doubles is kept at its edge, see Saturated) is never printed.
std::string Number(double value, int decimals = 0) {
    if (!std::isfinite(value)) return "n/a";
    char text[64];
    // In fixed notation a value near the edge of the doubles takes over 300 digits and would be
    // cut off by this buffer, so 2500000000000000 is written as 2.5e+15 instead.
    if (std::fabs(value) >= 1e15) std::snprintf(text, sizeof text, "%.4g", value);
    else std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A sum that stays within the doubles however large its parts.
double Saturated(double sum) {
    // clamp would hand NaN back, since comparisons with it are false, so it is replaced first. An
    // infinite sum becomes the largest double of the same sign.
    if (std::isnan(sum)) return 0;
    return std::clamp(sum, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
}

// Milliseconds are dropped, so 1500 gives 1970-01-01 00:00:01. A format must expand to fewer than
// 64 characters, because strftime leaves the buffer unspecified when the text does not fit.
// gmtime_r fills a local value, so concurrent calls do not share a buffer.
std::string UtcTime(int64_t ms, const char* format = "%Y-%m-%d %H:%M:%S") {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

// Reports are checked to hold 32-bit integers; what an older backend stored unchecked is held to
// that range here, so sums of it cannot overflow.
int64_t IntOf(const json& object, const char* name) {
    // find gives end() on a value that is no object, so a game or an events member of the wrong
    // type reads as 0 here.
    auto found = object.find(name);
    if (found == object.end() || !found->is_number()) return 0;
    // Unsigned is asked first because is_number_integer is true for unsigned values as well, and
    // one above the int64_t range would turn negative if read as signed.
    double value = found->is_number_unsigned() ? static_cast<double>(found->get<uint64_t>())
                   : found->is_number_integer() ? static_cast<double>(found->get<int64_t>())
                                                 : found->get<double>();
    if (std::isnan(value)) return 0;
    // The clamp has to come before the cast, as converting a double outside the integer's range is
    // undefined. 5000000000 becomes 2147483647, and 2.9 is cut to 2.
    return static_cast<int64_t>(std::clamp(value, double{INT32_MIN}, double{INT32_MAX}));
}

// A null or a number reads as empty text, because get would throw on a type other than string.
std::string TextOf(const json& object, const char* name) {
    auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// Grouped bars, one group per label; an empty chart says so instead of drawing axes only.
std::string BarChart(const std::string& title, const std::vector<std::string>& labels, const std::vector<Series>& series,
                     int decimals = 0) {
    const int width = 720, height = 260, left = 50, bottom = 40, top = 30;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" role=\"img\" aria-label=\"" +
                      Dashboard::Escape(title) + "\"><text x=\"10\" y=\"18\" class=\"title\">" +
                      Dashboard::Escape(title) + "</text>";
    // One scale serves every series of the chart, so their bars can be compared with each other.
    // Starting from 0 leaves negative values out of it.
    double highest = 0;
    for (const Series& s : series)
        for (double v : s.values)
            if (std::isfinite(v)) highest = std::max(highest, v);
    // This return also protects the divisions below: past it there is at least one label, at least
    // one series and a positive highest. A chart holding nothing but zeros ends here too.
    if (labels.empty() || highest <= 0) return svg + "<text x=\"50\" y=\"130\">nothing yet</text></svg>";
    double plotWidth = width - left - 10, plotHeight = height - top - bottom;
    double groupWidth = plotWidth / static_cast<double>(labels.size());
    // Bars fill 80% of their group, with a tenth left free on both sides. Three labels with three
    // series give groups of 220 and bars of about 58.7. With very many labels the minimum of 1
    // keeps bars visible, though groups may then overlap.
    double barWidth = std::max(1.0, groupWidth * 0.8 / static_cast<double>(series.size()));
    svg += "<line x1=\"" + Number(left) + "\" y1=\"" + Number(height - bottom) + "\" x2=\"" + Number(width - 10) +
           "\" y2=\"" + Number(height - bottom) + "\" stroke=\"#555\"/>";
    svg += "<text x=\"4\" y=\"" + Number(top + 10) + "\" class=\"axis\">" + Number(highest, decimals) + "</text>";
    for (size_t g = 0; g < labels.size(); ++g) {
        double x0 = left + groupWidth * static_cast<double>(g) + groupWidth * 0.1;
        for (size_t s = 0; s < series.size(); ++s) {
            double value = g < series[s].values.size() ? series[s].values[g] : 0;
            // Divided first: the product of the plot height and a huge value would be infinite.
            double h = std::isfinite(value) ? plotHeight * std::clamp(value / highest, 0.0, 1.0) : 0;
            // SVG counts y downwards, so a bar starts at its top edge: half of the highest value
            // gives h = 95 and y = 260 - 40 - 95 = 125. The title element lets a browser show the
            // exact figure on hover.
            svg += "<rect x=\"" + Number(x0 + barWidth * static_cast<double>(s), 1) + "\" y=\"" +
                   Number(height - bottom - h, 1) + "\" width=\"" + Number(barWidth, 1) + "\" height=\"" +
                   Number(h, 1) + "\" fill=\"" + series[s].colour + "\"><title>" + Dashboard::Escape(series[s].name) +
                   " " + Dashboard::Escape(labels[g]) + ": " + Number(value, decimals) + "</title></rect>";
        }
        // Up to 24 labels are all written; beyond that at most 12 are, so they do not run into
        // each other. 100 labels give a step of 100 / 12 + 1 = 9, which writes labels 0, 9 and so
        // on up to 99.
        if (labels.size() <= 24 || g % (labels.size() / 12 + 1) == 0)
            svg += "<text x=\"" + Number(x0, 1) + "\" y=\"" + Number(height - bottom + 16) + "\" class=\"axis\">" +
                   Dashboard::Escape(labels[g]) + "</text>";
    }
    double legendX = left;
    for (const Series& s : series) {
        svg += "<rect x=\"" + Number(legendX) + "\" y=\"" + Number(height - 14) + "\" width=\"10\" height=\"10\" fill=\"" +
               s.colour + "\"/><text x=\"" + Number(legendX + 14) + "\" y=\"" + Number(height - 5) +
               "\" class=\"axis\">" + Dashboard::Escape(s.name) + "</text>";
        // The width of a name is estimated at 8 per byte, with 30 for the swatch and gaps: after
        // "wins" the next entry starts 62 further right.
        legendX += 30 + 8 * static_cast<double>(s.name.size());
    }
    return svg + "</svg>";
}

// Cells are matched to headings by position alone, so a row must list them in the same order.
// Markup in a cell would show as plain text.
std::string Table(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows) {
    std::string html = "<table><tr>";
    for (const auto& heading : headings) html += "<th>" + Dashboard::Escape(heading) + "</th>";
    html += "</tr>";
    for (const auto& row : rows) {
        html += "<tr>";
        for (const auto& cell : row) html += "<td>" + Dashboard::Escape(cell) + "</td>";
        html += "</tr>";
    }
    if (rows.empty()) html += "<tr><td colspan=\"" + std::to_string(headings.size()) + "\">nothing yet</td></tr>";
    return html + "</table>";
}

// Sessions per minute, hour or day, whichever gives a readable number of bars.
std::string SessionsOverTime(const std::vector<StoredReport>& reports) {
    std::vector<std::string> labels;
    Series counts{"sessions", "#3b7dd8", {}};
    if (!reports.empty()) {
        // The two ends of the list are taken as the ends of the time range, which holds because
        // the reports come sorted by time.
        int64_t first = reports.front().receivedMs, last = reports.back().receivedMs;
        int64_t span = last - first;
        // A span of up to two hours is counted per minute (at most 121 bars), up to three days per
        // hour (at most 73), and a longer one per day.
        int64_t bucket = span <= 2 * 3600 * 1000LL ? 60 * 1000LL : span <= 3 * 86400 * 1000LL ? 3600 * 1000LL : 86400 * 1000LL;
        const char* format = bucket < 3600 * 1000LL ? "%H:%M" : bucket < 86400 * 1000LL ? "%d %Hh" : "%m-%d";
        // Rounding down to a multiple of the bucket puts bars on whole minutes, hours or UTC days.
        int64_t start = first / bucket * bucket;
        // Both end buckets count: reports at 10:00:50 and 10:02:10 give the three bars 10:00,
        // 10:01 and 10:02.
        size_t count = static_cast<size_t>((last / bucket * bucket - start) / bucket + 1);
        count = std::min<size_t>(count, 500);
        counts.values.assign(count, 0);
        for (size_t i = 0; i < count; ++i) labels.push_back(UtcTime(start + static_cast<int64_t>(i) * bucket, format));
        for (const StoredReport& report : reports) {
            size_t index = static_cast<size_t>((report.receivedMs - start) / bucket);
            // The limit on count can end the bars before the last report, so the index is checked
            // before it is used.
            if (index < count) counts.values[index] += 1;
        }
    }
    return BarChart("Sessions over time (UTC)", labels, {counts});
}

}  // namespace

// Quotes are replaced too, since the result is also put inside attributes such as aria-label. Text
// must pass through here once: a second pass would escape the ampersands of the first and show the
// entities to the reader. Bytes of multi-byte UTF-8 characters are copied unchanged.
std::string Dashboard::Escape(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string Dashboard::Render(const std::vector<StoredReport>& reports,
                              const std::map<std::string, std::map<std::string, int64_t>>& adActions) {
    // The map keeps levels in ascending order for the chart and the table. A game without a usable
    // level is counted under level 0.
    std::map<int64_t, LevelGames> levels;
    // The keys also form the member names read from a report: "rewarded" leads to rewarded_show,
    // rewarded_click and ads_rewarded. As the three entries exist from the start, a format without
    // ads still gets a row of zeros.
    std::map<std::string, AdFormat> ads{{"interstitial", {}}, {"rewarded", {}}, {"banner", {}}};
    std::vector<std::vector<std::string>> latest;
    Series fps{"fps", "#3b7dd8", {}}, fpsNoAds{"fps without ads", "#5bb35b", {}}, fpsAds{"fps with ads", "#e0863a", {}};
    std::vector<std::string> fpsLabels;
    int64_t games = 0, wins = 0, losses = 0;
    for (size_t i = 0; i < reports.size(); ++i) {
        const StoredReport& report = reports[i];
        // With exceptions turned off, an unreadable body parses to a value that is no object and
        // is skipped below. Such a report still counts in the page's session total and in the
        // sessions chart.
        json app = json::parse(report.body, nullptr, false);
        if (!app.is_object() || !app.contains("session") || !app["session"].is_object()) continue;
        const json& session = app["session"];
        for (const json& game : session.value("games", json::array())) {
            LevelGames& level = levels[IntOf(game, "level")];
            ++level.games;
            ++games;
            std::string status = TextOf(game, "status");
            if (status == "WIN") ++level.wins, ++wins;
            else if (status == "LOSE") ++level.losses, ++losses;
            else ++level.unfinished;
        }
        const json events = session.value("events", json::object());
        for (auto& [format, totals] : ads) {
            totals.shown += IntOf(events, (format + "_show").c_str());
            totals.clicked += IntOf(events, (format + "_click").c_str());
            for (const json& ad : session.value("ads_" + format, json::array())) {
                // An entry counts as an impression even when it carries no usable revenue.
                ++totals.impressions;
                if (ad.is_object() && ad.contains("revenue") && ad["revenue"].is_number())
                    totals.revenue = Saturated(totals.revenue + ad["revenue"].get<double>());
            }
        }
        fps.values.push_back(static_cast<double>(IntOf(session, "fps")));
        fpsNoAds.values.push_back(static_cast<double>(IntOf(session, "fps_no_ads")));
        fpsAds.values.push_back(static_cast<double>(IntOf(session, "fps_ads")));
        // The number is the report's place among all reports, so a skipped one leaves a gap: if
        // the second is skipped, the labels run #1, #3.
        fpsLabels.push_back("#" + std::to_string(i + 1));
        // The cells follow the headings of the last Table call in this method. Wins and losses
        // here are the session's own counters, whereas the totals above come from the status of
        // single games. A playtime of 90500 is shown as 90.5.
        latest.push_back({TextOf(session, "key"), UtcTime(report.receivedMs), TextOf(app, "device_model"),
                          TextOf(app, "game_version"), std::to_string(session.value("games", json::array()).size()),
                          std::to_string(IntOf(session, "nb_win")), std::to_string(IntOf(session, "nb_lose")),
                          Number(static_cast<double>(IntOf(session, "playtime")) / 1000.0, 1),
                          std::to_string(IntOf(session, "fps")), std::to_string(report.deliveries)});
    }
    // The frame-rate chart and the table show the latest sessions only.
    const size_t kLatest = 30;
    // The size check is needed because end() - 30 would lie before the start of a shorter list. Of
    // 42 entries the first 12 go. Lists that belong together must all be cut, or labels and values
    // would no longer match.
    auto keepLast = [&](auto& list) {
        if (list.size() > kLatest) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(kLatest));
    };
    keepLast(fps.values), keepLast(fpsNoAds.values), keepLast(fpsAds.values), keepLast(fpsLabels), keepLast(latest);
    // Reversed after the trimming, which takes the end of the list to be the newest. The table
    // then starts with the newest session, while the chart still runs from old to new.
    std::reverse(latest.begin(), latest.end());

    std::vector<std::string> levelLabels;
    Series levelWins{"wins", "#5bb35b", {}}, levelLosses{"losses", "#d9534f", {}}, levelOpen{"unfinished", "#999", {}};
    std::vector<std::vector<std::string>> levelRows;
    for (const auto& [level, totals] : levels) {
        levelLabels.push_back(std::to_string(level));
        levelWins.values.push_back(totals.wins);
        levelLosses.values.push_back(totals.losses);
        levelOpen.values.push_back(totals.unfinished);
        levelRows.push_back({std::to_string(level), std::to_string(totals.games), std::to_string(totals.wins),
                             std::to_string(totals.losses), std::to_string(totals.unfinished)});
    }
    std::vector<std::string> adLabels;
    Series shown{"shown", "#3b7dd8", {}}, revenue{"revenue (USD)", "#e0863a", {}};
    std::vector<std::vector<std::string>> adRows;
    double totalRevenue = 0;
    for (const auto& [format, totals] : ads) {
        adLabels.push_back(format);
        shown.values.push_back(static_cast<double>(totals.shown));
        revenue.values.push_back(totals.revenue);
        // A format's revenue may already sit at the edge of the doubles, so adding the formats
        // together needs the same bound.
        totalRevenue = Saturated(totalRevenue + totals.revenue);
        adRows.push_back({format, std::to_string(totals.shown), std::to_string(totals.clicked),
                          std::to_string(totals.impressions), Number(totals.revenue, 4)});
    }
    std::vector<std::vector<std::string>> promoRows;
    for (const auto& entry : adActions) {
        const auto& actions = entry.second;
        // An action that was not counted for a campaign shows as 0.
        auto count = [&actions](const char* action) {
            auto found = actions.find(action);
            return std::to_string(found == actions.end() ? 0 : found->second);
        };
        promoRows.push_back({entry.first, count("request"), count("display"), count("click")});
    }

    std::string html =
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Parasol development backend</title>"
        "<meta http-equiv=\"refresh\" content=\"10\"><style>"
        "body{font-family:sans-serif;margin:24px;color:#222}h1{font-size:22px}h2{font-size:17px;margin-top:28px}"
        "table{border-collapse:collapse;margin:8px 0}td,th{border:1px solid #ccc;padding:3px 8px;font-size:13px}"
        "th{background:#f0f0f0}.chart{border:1px solid #ddd;background:#fafafa}.title{font-size:13px;font-weight:bold}"
        ".axis{font-size:10px;fill:#555}.figures span{margin-right:24px}</style></head><body>"
        "<h1>Parasol development backend</h1><p class=\"figures\"><span id=\"session-count\">" +
        std::to_string(reports.size()) + " sessions</span><span>" + std::to_string(games) + " games (" +
        std::to_string(wins) + " won, " + std::to_string(losses) + " lost)</span><span>revenue " +
        Number(totalRevenue, 4) + " USD</span></p>";
    html += "<h2>Sessions</h2>" + SessionsOverTime(reports);
    html += "<h2>Games per level</h2>" + BarChart("Games per level", levelLabels, {levelWins, levelLosses, levelOpen}) +
            Table({"level", "games", "wins", "losses", "unfinished"}, levelRows);
    // Revenue gets a chart of its own because BarChart uses one scale: next to 5000 ads shown, 2
    // USD would be a bar 0.076 high.
    html += "<h2>Ads</h2>" + BarChart("Ads shown", adLabels, {shown}) +
            BarChart("Ad revenue (USD)", adLabels, {revenue}, 4) +
            Table({"format", "shown", "clicked", "paid impressions", "revenue (USD)"}, adRows);
    html += "<h2>Cross-promotion</h2>" + Table({"campaign", "requests", "displays", "clicks"}, promoRows);
    html += "<h2>Frame rates</h2>" + BarChart("Frame rate of the latest sessions", fpsLabels, {fps, fpsNoAds, fpsAds});
    html += "<h2>Latest sessions</h2>" +
            Table({"session key", "received (UTC)", "device", "version", "games", "wins", "losses", "playtime (s)", "fps",
                   "deliveries"},
                  latest);
    return html + "</body></html>";
}

}  // namespace devserver
