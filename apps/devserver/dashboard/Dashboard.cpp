/*
 * Builds the whole dashboard as one HTML string from the figures it is handed, keeping nothing
 * between calls. Render totals the days and ad formats, reads the latest reports' JSON, and joins
 * the sections in page order. The section helpers turn their part of the figures into labels,
 * series and rows, which BarChart draws as SVG and Table as HTML. Those two escape the text they
 * are given, so callers pass plain text and must not escape it first. Numbers go through
 * Dashboard::Number, which also copes with infinite and huge values.
 */
#include "apps/devserver/dashboard/Dashboard.h"

#include "apps/devserver/report/ReportFacts.h"
#include "apps/devserver/dashboard/DashboardPanels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

namespace devserver {
namespace {

using nlohmann::json;

// One coloured set of bars. values[i] belongs to the chart's label i, and low[i] and high[i] to
// values[i], so all of them must be filled in the same order.
struct Series {
    Series(std::string nameGiven, std::string colourGiven, std::vector<double> valuesGiven = {})
        : name(std::move(nameGiven)), colour(std::move(colourGiven)), values(std::move(valuesGiven)) {}
    std::string name;
    std::string colour;
    std::vector<double> values;
    std::vector<double> low, high;  ///< a confidence interval per value, drawn as a whisker (optional)
};

// Running totals of one ad format over the days, filled in Render.
struct AdFormat {
    int64_t shown = 0, clicked = 0, impressions = 0;
    double revenue = 0;
};


// A sum that stays within the doubles however large its parts.
double BoundedSum(double sum) {
    // Clamping after each addition keeps the next one finite: 1.7e308 + 1.7e308 is infinite and
    // comes back as the largest double. Without it, a later infinity of the other sign would make
    // the sum NaN.
    if (std::isnan(sum)) return 0;
    return std::clamp(sum, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
}

// Milliseconds since 1970 as UTC text; 86400000 gives "1970-01-02 00:00:00". The formatted text
// and its terminating null must fit the 64 characters below. gmtime_r writes into a local
// variable, so concurrent calls do not share a buffer.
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
    auto found = object.find(name);
    if (found == object.end() || !found->is_number()) return 0;
    // Unsigned is asked first because is_number_integer is also true for unsigned values, and one
    // above INT64_MAX read as int64_t would turn negative.
    double value = found->is_number_unsigned() ? static_cast<double>(found->get<uint64_t>())
                   : found->is_number_integer() ? static_cast<double>(found->get<int64_t>())
                                                 : found->get<double>();
    if (std::isnan(value)) return 0;
    // The clamp comes before the cast, since casting a double outside the target's range is
    // undefined. 3000000000 becomes 2147483647, and a fraction is cut: 59.9 becomes 59.
    return static_cast<int64_t>(std::clamp(value, double{INT32_MIN}, double{INT32_MAX}));
}

// A missing member and one of another type both read as "", so a malformed report yields an empty
// cell instead of an exception.
std::string TextOf(const json& object, const char* name) {
    auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// Grouped bars, one group per label; an empty chart says so instead of drawing axes only.
std::string BarChart(const std::string& title, const std::vector<std::string>& labels, const std::vector<Series>& series,
                     int decimals = 0) {
    const int width = 720, height = 260, left = 50, bottom = 40, top = 30;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" role=\"img\" aria-label=\"" +
                      Dashboard::Escape(title) + "\"><text x=\"10\" y=\"18\" class=\"title\">" +
                      Dashboard::Escape(title) + "</text>";
    // The tallest bar or interval end sets the scale, so whiskers stay inside the plot too. Values
    // that are not finite are passed over: an infinite maximum would flatten the other bars to
    // nothing.
    double highest = 0;
    for (const Series& s : series) {
        for (double v : s.values)
            if (std::isfinite(v)) highest = std::max(highest, v);
        for (double v : s.high)
            if (std::isfinite(v)) highest = std::max(highest, v);
    }
    // This return also protects the divisions below, by the number of labels and by the highest
    // value.
    if (labels.empty() || highest <= 0) return svg + "<text x=\"50\" y=\"130\">nothing yet</text></svg>";
    double plotWidth = width - left - 10, plotHeight = height - top - bottom;
    double groupWidth = plotWidth / static_cast<double>(labels.size());
    // Bars take 80 % of their group and the rest is the gap. The plot is 660 wide, so 60 labels
    // give groups of 11, and three series give bars of about 2.9. Bars never get thinner than 1,
    // so with very many labels they may overlap.
    double barWidth = std::max(1.0, groupWidth * 0.8 / static_cast<double>(series.size()));
    svg += "<line x1=\"" + Dashboard::Number(left) + "\" y1=\"" + Dashboard::Number(height - bottom) + "\" x2=\"" + Dashboard::Number(width - 10) +
           "\" y2=\"" + Dashboard::Number(height - bottom) + "\" stroke=\"#555\"/>";
    // The only mark on the value axis: the figure that a bar of full height stands for.
    svg += "<text x=\"4\" y=\"" + Dashboard::Number(top + 10) + "\" class=\"axis\">" + Dashboard::Number(highest, decimals) + "</text>";
    for (size_t g = 0; g < labels.size(); ++g) {
        double x0 = left + groupWidth * static_cast<double>(g) + groupWidth * 0.1;
        for (size_t s = 0; s < series.size(); ++s) {
            // A series shorter than the labels counts as 0 for the rest.
            double value = g < series[s].values.size() ? series[s].values[g] : 0;
            // Divided first: the product of the plot height and a huge value would be infinite.
            double h = std::isfinite(value) ? plotHeight * std::clamp(value / highest, 0.0, 1.0) : 0;
            // The height is clamped but the tooltip prints the value itself, so a negative figure
            // has no bar and still shows its number. The colour goes in unescaped and must be a
            // plain colour literal.
            svg += "<rect x=\"" + Dashboard::Number(x0 + barWidth * static_cast<double>(s), 1) + "\" y=\"" +
                   Dashboard::Number(height - bottom - h, 1) + "\" width=\"" + Dashboard::Number(barWidth, 1) + "\" height=\"" +
                   Dashboard::Number(h, 1) + "\" fill=\"" + series[s].colour + "\"><title>" + Dashboard::Escape(series[s].name) +
                   " " + Dashboard::Escape(labels[g]) + ": " + Dashboard::Number(value, decimals) + "</title></rect>";
            // The whisker is drawn only where both ends exist for this bar; series without
            // intervals leave the two lists empty.
            if (g < series[s].low.size() && g < series[s].high.size()) {
                // SVG's y grows downwards, so a height is subtracted from the base line. The scale
                // and clamp are those of the bars, which keeps whisker and bar comparable.
                auto y = [&](double v) {
                    return height - bottom - (std::isfinite(v) ? plotHeight * std::clamp(v / highest, 0.0, 1.0) : 0);
                };
                std::string x = Dashboard::Number(x0 + barWidth * (static_cast<double>(s) + 0.5), 1);
                svg += "<line class=\"interval\" x1=\"" + x + "\" x2=\"" + x + "\" y1=\"" + Dashboard::Number(y(series[s].low[g]), 1) +
                       "\" y2=\"" + Dashboard::Number(y(series[s].high[g]), 1) + "\" stroke=\"#222\" stroke-width=\"1.5\"/>";
            }
        }
        // Up to 24 labels are all written. Beyond that only every (n / 12 + 1)th is, to keep them
        // from running into each other: 60 labels write every 6th, which makes 10.
        if (labels.size() <= 24 || g % (labels.size() / 12 + 1) == 0)
            svg += "<text x=\"" + Dashboard::Number(x0, 1) + "\" y=\"" + Dashboard::Number(height - bottom + 16) + "\" class=\"axis\">" +
                   Dashboard::Escape(labels[g]) + "</text>";
    }
    double legendX = left;
    for (const Series& s : series) {
        svg += "<rect x=\"" + Dashboard::Number(legendX) + "\" y=\"" + Dashboard::Number(height - 14) + "\" width=\"10\" height=\"10\" fill=\"" +
               s.colour + "\"/><text x=\"" + Dashboard::Number(legendX + 14) + "\" y=\"" + Dashboard::Number(height - 5) +
               "\" class=\"axis\">" + Dashboard::Escape(s.name) + "</text>";
        // The text width is estimated at 8 per byte of the name, plus 30 for the colour box and
        // the gap: "day 1" moves the next entry by 70.
        legendX += 30 + 8 * static_cast<double>(s.name.size());
    }
    return svg + "</svg>";
}


}  // namespace

// Figures too large for fixed notation keep four significant digits; a figure that is no number
// at all (a sum past the range of doubles is kept at its edge, see Saturated) is never printed.
std::string Dashboard::Number(double value, int decimals) {
    if (!std::isfinite(value)) return "n/a";
    char text[64];
    // In fixed notation the largest double has 309 digits and would be cut off by the buffer,
    // showing a wrong figure. From 1e15 on the short form is used: 1.23456e15 prints as 1.235e+15,
    // whatever `decimals` says.
    if (std::fabs(value) >= 1e15) std::snprintf(text, sizeof text, "%.4g", value);
    else std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Cells are matched to headings by position alone, and row lengths are not checked, so a caller
// that adds a column must change both. Markup in a cell is shown as text, because each cell is
// escaped.
std::string Dashboard::Table(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows) {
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

// One pass over the input, so the & of an added entity is not escaped again: <b> becomes
// &lt;b&gt;. Both kinds of quotes are replaced, which makes the result fit for attribute values as
// well. Text must pass through once only, or &amp; turns into &amp;amp;.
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

namespace {

// Each analysis draws in colours of its own, so that a picture of the page shows which were drawn.
struct Colours {
    const char* reached = "#1f77b4";
    const char* stops = "#d62728";
    const char* day1 = "#2ca02c";
    const char* day7 = "#17becf";
    const char* day30 = "#bcbd22";
    const char* sample = "#9467bd";
    const char* interstitial = "#ff7f0e";
    const char* rewarded = "#8c564b";
    const char* banner = "#e377c2";
} const kColours;

// `day` counts whole days since 1970-01-01: day 20000 is 2024-10-04.
std::string DayLabel(int64_t day) { return UtcTime(day * 86400000LL, "%Y-%m-%d"); }

// Takes a share, not a percentage: 0.256 prints as "25.6 %".
std::string Percent(double share) { return Dashboard::Number(share * 100, 1) + " %"; }

// A value of 0.25 with the interval 0.2 to 0.31 prints as "25.0 [20.0 – 31.0] %". Percentages have
// one decimal whatever `decimals` says. An estimate over nobody is a dash, and one without an
// interval says so, so that neither passes for a measured 0.
std::string WithInterval(const Analyses::Estimate& e, int decimals, bool percent) {
    if (e.of == 0) return "–";
    auto shown = [&](double v) { return percent ? Dashboard::Number(v * 100, 1) : Dashboard::Number(v, decimals); };
    if (!e.interval) return shown(e.value) + (percent ? " %" : "") + " (too few for an interval)";
    return shown(e.value) + " [" + shown(e.low) + " – " + shown(e.high) + "]" + (percent ? " %" : "");
}

// The latest days with data, at most this many, for the charts and tables per day.
constexpr size_t kDays = 60;

// Takes the tail, so the list must be ordered oldest first for the result to be the latest
// entries.
template <class T>
std::vector<T> LastOf(const std::vector<T>& list, size_t count) {
    return list.size() <= count ? list : std::vector<T>(list.end() - static_cast<std::ptrdiff_t>(count), list.end());
}

std::string Funnel(const Analyses& figures) {
    std::vector<std::string> labels;
    Series reached{"players who reached it", kColours.reached}, stops{"players who stop there", kColours.stops};
    std::vector<std::vector<std::string>> rows;
    for (const Analyses::Level& l : figures.levels) {
        labels.push_back(std::to_string(l.level));
        reached.values.push_back(static_cast<double>(l.players));
        stops.values.push_back(static_cast<double>(l.stops));
        // Attempts that ended neither won nor lost. Held at 0 because the counts may disagree,
        // with more finished games than attempts.
        int64_t finished = l.wins + l.losses, abandoned = std::max<int64_t>(0, l.attempts - finished);
        // This level's row is not added yet, so rows.size() is its own index and one less is the
        // level before. That is the previous entry in the list, even if its number is not one
        // lower.
        const Analyses::Level* before = rows.empty() ? nullptr : &figures.levels[rows.size() - 1];
        // With 60 attempts, 30 wins and 20 losses the row shows 10 abandoned, a win rate of 60.0 %
        // and 2.00 attempts per win. Each ratio turns into a dash when its divisor is 0.
        rows.push_back({std::to_string(l.level), std::to_string(l.players), std::to_string(l.attempts),
                        std::to_string(l.wins), std::to_string(l.losses), std::to_string(abandoned),
                        finished ? Percent(static_cast<double>(l.wins) / static_cast<double>(finished)) : "–",
                        l.wins ? Dashboard::Number(static_cast<double>(l.attempts) / static_cast<double>(l.wins), 2) : "–",
                        std::to_string(l.stops),
                        before && before->players ? Percent(static_cast<double>(l.players) / static_cast<double>(before->players)) : "–"});
    }
    return "<section id=\"funnel\"><h2>Level funnel</h2>" +
           BarChart("Players per level: reached, and stopped there", labels, {reached, stops}) +
           Dashboard::Table({"level", "players who reached it", "attempts", "wins", "losses", "abandoned",
                             "win rate (of finished)", "attempts per win", "players who stop there",
                             "reached from the level before"},
                            rows) +
           "</section>";
}

std::string Retention(const Analyses& figures) {
    std::vector<std::string> labels;
    // Indexed by k along with Analyses::kReturnDays below, so both need the same days in the same
    // order, as do the table's headings.
    std::vector<Series> series{{"day 1", kColours.day1}, {"day 7", kColours.day7}, {"day 30", kColours.day30}};
    std::vector<std::vector<std::string>> rows;
    for (const Analyses::Cohort& c : LastOf(figures.cohorts, kDays)) {
        labels.push_back(UtcTime(c.installDay * 86400000LL, "%m-%d"));
        std::vector<std::string> row{DayLabel(c.installDay), std::to_string(c.players)};
        for (size_t k = 0; k < Analyses::kReturnDays.size(); ++k) {
            double rate = c.players ? static_cast<double>(c.returned[k]) / static_cast<double>(c.players) : 0;
            // A cohort too young for this return day has no bar, which in the chart looks like a
            // rate of 0; only the table tells the two apart with "not yet".
            series[k].values.push_back(c.due[k] ? rate * 100 : 0);
            row.push_back(c.due[k] ? Percent(rate) : "not yet");
        }
        rows.push_back(row);
    }
    // The chart needs the days oldest first, the table shows the newest on top. The series are
    // filled already, so turning the rows does not affect them.
    std::reverse(rows.begin(), rows.end());
    return "<section id=\"retention\"><h2>Retention</h2>" +
           BarChart("Players back on day 1, 7 and 30, by install day, %", labels, series, 1) +
           Dashboard::Table({"install day", "players", "day 1", "day 7", "day 30"}, rows) + "</section>";
}

std::string Samples(const Analyses& figures) {
    std::vector<std::string> labels;
    for (const Analyses::Sample& s : figures.samples) labels.push_back(s.name.empty() ? "(none)" : s.name);
    // One small chart: how to take its estimate from a sample, the factor for the axis and the
    // decimals printed. Each measure gets a chart of its own because the units differ, and on a
    // shared scale revenue would vanish beside percentages.
    struct Measure {
        const char* title;
        std::function<Analyses::Estimate(const Analyses::Sample&)> of;
        double scale;
        int decimals;
    };
    const Measure measures[] = {
        {"Day-1 retention, %", [](const Analyses::Sample& s) { return s.retention[0]; }, 100, 1},
        {"Day-7 retention, %", [](const Analyses::Sample& s) { return s.retention[1]; }, 100, 1},
        {"Day-30 retention, %", [](const Analyses::Sample& s) { return s.retention[2]; }, 100, 1},
        {"Sessions per player", [](const Analyses::Sample& s) { return s.sessions; }, 1, 2},
        {"Ads per player", [](const Analyses::Sample& s) { return s.ads; }, 1, 2},
        {"Revenue per player (USD)", [](const Analyses::Sample& s) { return s.revenue; }, 1, 4},
    };
    std::string charts = "<div class=\"small-charts\">";
    for (const Measure& m : measures) {
        Series series{"value with its 95 % interval", kColours.sample};
        for (const Analyses::Sample& s : figures.samples) {
            // Value and both ends get the same factor, or the whisker would leave its bar: a
            // retention share of 0.25 is drawn as 25.
            Analyses::Estimate e = m.of(s);
            series.values.push_back(e.value * m.scale);
            series.low.push_back(e.low * m.scale);
            series.high.push_back(e.high * m.scale);
        }
        charts += BarChart(m.title, labels, {series}, m.decimals);
    }
    charts += "</div>";
    std::vector<std::vector<std::string>> rows;
    for (const Analyses::Sample& s : figures.samples)
        rows.push_back({s.name.empty() ? "(none)" : s.name, std::to_string(s.players), WithInterval(s.retention[0], 1, true),
                        WithInterval(s.retention[1], 1, true), WithInterval(s.retention[2], 1, true),
                        WithInterval(s.sessions, 2, false), WithInterval(s.ads, 2, false), WithInterval(s.revenue, 4, false)});
    return "<section id=\"ab\"><h2>A/B samples</h2>" + charts +
           Dashboard::Table({"sample", "players", "day-1 retention", "day-7 retention", "day-30 retention", "sessions per player",
                  "ads per player", "revenue per player (USD)"},
                 rows) +
           "<p class=\"note\">Each figure with its 95 % confidence interval; intervals that do not overlap mark a "
           "difference that is unlikely to be chance.</p></section>";
}

std::string AdsPerDay(const Analyses& figures) {
    // Sorted by day, which LastOf relies on to find the latest ones. The pointers refer into
    // figures.dayAds, which has to stay unchanged while they are used. If a day and format came
    // twice, the later entry would stand.
    std::map<int64_t, std::map<std::string, const Analyses::DayAds*>> byDay;
    for (const Analyses::DayAds& a : figures.dayAds) byDay[a.day][a.format] = &a;
    std::vector<int64_t> days;
    for (const auto& entry : byDay) days.push_back(entry.first);
    days = LastOf(days, kDays);
    // Matched by index to ReportFacts::kFormats, as are the fixed column headings below. A new
    // format needs a colour here and two headings, or the loop reads past this array.
    const char* colours[] = {kColours.interstitial, kColours.rewarded, kColours.banner};
    std::vector<Series> shown, revenue;
    for (size_t f = 0; f < ReportFacts::kFormats.size(); ++f) {
        shown.push_back({ReportFacts::kFormats[f], colours[f], {}});
        revenue.push_back({ReportFacts::kFormats[f], colours[f], {}});
    }
    std::vector<std::string> labels;
    std::vector<std::vector<std::string>> rows;
    for (int64_t day : days) {
        labels.push_back(UtcTime(day * 86400000LL, "%m-%d"));
        std::vector<std::string> row{DayLabel(day)};
        for (size_t f = 0; f < ReportFacts::kFormats.size(); ++f) {
            // `days` was taken from the keys of byDay, so byDay[day] finds an entry and adds none.
            // A format without ads that day gives zeros, which keeps bars and columns aligned.
            auto found = byDay[day].find(ReportFacts::kFormats[f]);
            const Analyses::DayAds* a = found == byDay[day].end() ? nullptr : found->second;
            shown[f].values.push_back(a ? static_cast<double>(a->shown) : 0);
            revenue[f].values.push_back(a ? a->revenue : 0);
            row.push_back(a ? std::to_string(a->shown) : "0");
            row.push_back(Dashboard::Number(a ? a->revenue : 0, 4));
        }
        rows.push_back(row);
    }
    std::reverse(rows.begin(), rows.end());
    return "<section id=\"ads-per-day\"><h2>Ads and revenue per day</h2>" +
           BarChart("Ads shown per day and format", labels, shown) +
           BarChart("Revenue per day and format (USD)", labels, revenue, 4) +
           Dashboard::Table({"day", "interstitials shown", "interstitial revenue", "rewarded shown", "rewarded revenue",
                  "banners shown", "banner revenue"},
                 rows) +
           "</section>";
}

// Figures read from a standby are as old as its lag: the page says how old.
std::string ReadSourceLine(const ReadSource& source) {
    // The problem is tested first: when the question failed, the standby flag and the lag are no
    // answer and must not be shown as one.
    if (!source.problem.empty())
        return "<p class=\"note\" id=\"reads-from\">Cannot ask the reading database how current it is: " +
               Dashboard::Escape(source.problem) + "</p>";
    // Without a separate reading database there is nothing to explain, and the line is left out.
    if (!source.standby)
        return source.separate ? "<p class=\"note\" id=\"reads-from\">Read from the primary: no standby answers the "
                                 "reading database now.</p>"
                               : "";
    return "<p class=\"note\" id=\"reads-from\">Read from a standby, " + Dashboard::Number(source.lagSeconds, 1) +
           " s behind the primary.</p>";
}

}  // namespace

// `data` must be complete beforehand, since nothing is fetched here. Totals run over all days
// given, while the per-day charts show at most kDays, so the headline can exceed what the charts
// add up to.
std::string Dashboard::Render(const DashboardData& data) {
    const Analyses& figures = data.figures;
    int64_t games = 0, wins = 0, losses = 0;
    for (const Analyses::Day& d : figures.days) games += d.games, wins += d.wins, losses += d.losses;
    // Seeded with the three formats so that each has a row even without ads. Another name in the
    // data gets its own row through the [] below.
    std::map<std::string, AdFormat> ads{{"interstitial", {}}, {"rewarded", {}}, {"banner", {}}};
    for (const Analyses::DayAds& a : figures.dayAds) {
        AdFormat& totals = ads[a.format];
        totals.shown += a.shown, totals.clicked += a.clicks, totals.impressions += a.impressions;
        totals.revenue = BoundedSum(totals.revenue + a.revenue);
    }

    // The latest sessions, oldest first for the frame-rate chart.
    std::vector<std::vector<std::string>> latest;
    Series fps{"fps", "#3b7dd8", {}}, fpsNoAds{"fps without ads", "#5bb35b", {}}, fpsAds{"fps with ads", "#e0863a", {}};
    std::vector<std::string> fpsLabels;
    // data.latest starts with the newest report, so it is walked from the end. The index is
    // unsigned: i-- > 0 compares before it decrements, which stops cleanly after 0 and skips an
    // empty list.
    for (size_t i = data.latest.size(); i-- > 0;) {
        const StoredReport& report = data.latest[i];
        // With exceptions switched off, a body that is not JSON parses to a discarded value. That
        // is no object, so the next line drops the report and the page still renders.
        json app = json::parse(report.body, nullptr, false);
        if (!app.is_object() || !app.contains("session") || !app["session"].is_object()) continue;
        const json& session = app["session"];
        fps.values.push_back(static_cast<double>(IntOf(session, "fps")));
        fpsNoAds.values.push_back(static_cast<double>(IntOf(session, "fps_no_ads")));
        fpsAds.values.push_back(static_cast<double>(IntOf(session, "fps_ads")));
        // Numbers count back from the newest: with 100 reports, index 0 is #100 and index 1 is
        // #99. A skipped report leaves a gap, so the others keep their numbers.
        fpsLabels.push_back("#" + std::to_string(data.reportCount - static_cast<int64_t>(i)));
        latest.push_back({TextOf(session, "key"), UtcTime(report.receivedMs), TextOf(app, "device_model"),
                          TextOf(app, "game_version"), TextOf(app, "game_ab_testing"),
                          std::to_string(session.value("games", json::array()).size()),
                          std::to_string(IntOf(session, "nb_win")), std::to_string(IntOf(session, "nb_lose")),
                          Dashboard::Number(static_cast<double>(IntOf(session, "playtime")) / 1000.0, 1),
                          std::to_string(IntOf(session, "fps")), std::to_string(report.deliveries)});
    }
    // Back to newest first for the table; the frame-rate series keep their order.
    std::reverse(latest.begin(), latest.end());

    std::vector<std::string> dayLabels;
    Series sessions{"sessions", "#3b7dd8", {}};
    for (const Analyses::Day& d : LastOf(figures.days, kDays)) {
        dayLabels.push_back(UtcTime(d.day * 86400000LL, "%m-%d"));
        sessions.values.push_back(static_cast<double>(d.sessions));
    }
    std::vector<std::vector<std::string>> adRows;
    double totalRevenue = 0;
    for (const auto& [format, totals] : ads) {
        totalRevenue = BoundedSum(totalRevenue + totals.revenue);
        adRows.push_back({format, std::to_string(totals.shown), std::to_string(totals.clicked),
                          std::to_string(totals.impressions), Dashboard::Number(totals.revenue, 4)});
    }
    std::vector<std::vector<std::string>> promoRows;
    for (const auto& entry : data.adActions) {
        const auto& actions = entry.second;
        // Looks up with find, because the data is const and an action that never happened has no
        // entry; it counts as 0.
        auto count = [&actions](const char* action) {
            auto found = actions.find(action);
            return std::to_string(found == actions.end() ? 0 : found->second);
        };
        promoRows.push_back({entry.first, count("request"), count("display"), count("click")});
    }

    // The page reloads itself every 30 seconds. Its styles are inline, so it needs no other
    // request to look right.
    std::string html =
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Parasol development backend</title>"
        "<meta http-equiv=\"refresh\" content=\"30\"><style>"
        "body{font-family:sans-serif;margin:24px;color:#222}h1{font-size:22px}h2{font-size:17px;margin-top:28px}"
        "table{border-collapse:collapse;margin:8px 0}td,th{border:1px solid #ccc;padding:3px 8px;font-size:13px}"
        "th{background:#f0f0f0}.chart{border:1px solid #ddd;background:#fafafa}.title{font-size:13px;font-weight:bold}"
        ".axis{font-size:10px;fill:#555}.figures span{margin-right:24px}.note{font-size:12px;color:#555}"
        ".small-charts{display:flex;flex-wrap:wrap;gap:8px}.wide{overflow-x:auto}"
        ".alarm{background:#fdd;border:2px solid #c00;color:#900;font-weight:bold;padding:8px}"
        "#triangle td{white-space:nowrap}#filters label{margin-right:8px;font-size:13px}.export{margin:4px 0;font-size:12px}</style></head><body>"
        "<h1>Parasol development backend</h1>";
    // The message is shown above the figures instead of replacing them; the sections below still
    // render, saying "nothing yet" where their lists are empty.
    if (!data.problem.empty()) html += "<p class=\"problem\">The figures cannot be read: " + Escape(data.problem) + "</p>";
    html += ReadSourceLine(data.readsFrom);
    html += "<p class=\"figures\"><span id=\"session-count\">" + std::to_string(data.reportCount) +
            " sessions</span><span>" + std::to_string(games) + " games (" + std::to_string(wins) + " won, " +
            std::to_string(losses) + " lost)</span><span>revenue " + Dashboard::Number(totalRevenue, 4) + " USD</span></p>";
    // The panels' strings are inserted as markup, so each panel has to escape its own text.
    html += DashboardPanels::Filters(data.breakdown) + DashboardPanels::Experiments(data.experiments) +
            DashboardPanels::Daily(data.breakdown) + DashboardPanels::Ecpm(data.breakdown) +
            DashboardPanels::Triangle(data.breakdown) + DashboardPanels::LifetimeValue(data.breakdown);
    html += Funnel(figures) + Retention(figures) + Samples(figures) + AdsPerDay(figures);
    html += "<h2>Sessions per day</h2>" + BarChart("Sessions per day", dayLabels, {sessions});
    html += "<h2>Ads</h2>" + Dashboard::Table({"format", "shown", "clicked", "paid impressions", "revenue (USD)"}, adRows);
    html += "<h2>Cross-promotion</h2>" + Dashboard::Table({"campaign", "requests", "displays", "clicks"}, promoRows);
    html += "<h2>Frame rates</h2>" + BarChart("Frame rate of the latest sessions", fpsLabels, {fps, fpsNoAds, fpsAds});
    html += "<h2>Latest sessions</h2>" +
            Dashboard::Table({"session key", "received (UTC)", "device", "version", "sample", "games", "wins", "losses",
                   "playtime (s)", "fps", "deliveries"},
                  latest);
    return html + "</body></html>";
}

}  // namespace devserver
