/*
 * Turns figures the analyses have already worked out into HTML sections, returned as strings with
 * no state kept between calls, so they can be asked for in any order. A section gathers its rows
 * as plain text cells and hands them to Exported, which feeds the same rows to the CSV link and to
 * the table, so the two cannot drift apart. Sections with charts fill a LineChart beside the rows
 * and draw it through Svg. Names and values from the figures that go straight into the markup are
 * escaped here; table cells are left to Dashboard::Table.
 */
#include "apps/devserver/dashboard/DashboardPanels.h"

#include <algorithm>
#include <cmath>

#include "apps/devserver/dashboard/Csv.h"
#include "apps/devserver/dashboard/Dashboard.h"
#include "apps/devserver/dashboard/LineChart.h"
#include "apps/devserver/report/ReportFacts.h"

namespace devserver {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Four decimals keep small amounts per player or impression apart: 0.0123 would read 0.01 with
// two.
std::string Money(double value) { return Dashboard::Number(value, 4); }
// Takes a fraction, not a percentage: 0.254 becomes "25.4 %".
std::string Share(double value) { return Dashboard::Number(value * 100, 1) + " %"; }

// A table with its CSV link above it.
std::string Exported(const std::string& name, const std::vector<std::string>& headings, const Rows& rows) {
    // Cells must arrive unescaped: Table escapes them, so a cell escaped beforehand would show its
    // entities as text.
    return "<p class=\"export\">" + Csv::Link(name, headings, rows) + "</p>" + Dashboard::Table(headings, rows);
}

// `name` is label and query parameter at once and goes into the markup as it is, so it has to be a
// plain literal. `values` is taken by value because the chosen one may be appended.
std::string Select(const std::string& name, std::vector<std::string> values, const std::string& chosen) {
    // A value the address asks for that no player has is shown chosen all the same: the figures
    // below are of it.
    if (!chosen.empty() && std::find(values.begin(), values.end(), chosen) == values.end()) values.push_back(chosen);
    std::string html = "<label>" + name + " <select name=\"" + name + "\"><option value=\"\">any</option>";
    // With nothing chosen no option is marked and the browser shows the first, "any". Without the
    // test for an empty choice, an empty value in the list would match it and "(none)" would show
    // as selected.
    for (const std::string& value : values)
        html += "<option value=\"" + Dashboard::Escape(value) + "\"" + (!chosen.empty() && value == chosen ? " selected" : "") + ">" +
                Dashboard::Escape(value.empty() ? "(none)" : value) + "</option>";
    return html + "</select></label> ";
}

// Turns each change's time into the day number it falls on, the unit of the daily charts' x:
// 129600000 ms is a day and a half, so the mark stands at day 1, in line with that day's point.
// Labels stay unescaped, since Svg escapes them.
std::vector<LineChart::Mark> Changes(const Breakdown& figures) {
    std::vector<LineChart::Mark> marks;
    for (const Breakdown::Change& change : figures.changes)
        marks.push_back({std::floor(static_cast<double>(change.atMs) / 86400000.0), change.name + " = " + change.value});
    return marks;
}

// Scales both ends alike and writes the unit once: 0.012 to 0.034 as a percentage with one decimal
// gives "[1.2, 3.4] %".
std::string Interval(const Intervals::Range& range, int decimals, bool percent) {
    auto shown = [&](double v) { return percent ? Dashboard::Number(v * 100, decimals) : Dashboard::Number(v, decimals); };
    return "[" + shown(range.low) + ", " + shown(range.high) + "]" + (percent ? " %" : "");
}

// A tiny p such as 0.00003 would round to 0.0000 and read as impossible, so it is given as a
// bound. A p that is no number fails the comparison and reaches Number, which shows "n/a".
std::string PValue(double p) { return p < 0.0001 ? "< 0.0001" : Dashboard::Number(p, 4); }

}  // namespace

// A plain GET form: applying it puts the choices in the address under the controls' names, so a
// filtered page can be reloaded or linked without script.
std::string DashboardPanels::Filters(const Breakdown& figures) {
    const Breakdown::Filter& f = figures.filter;
    // The extreme values stand for "no bound" and must become an empty field, not a date.
    std::string from = f.fromDay == INT64_MIN ? "" : Breakdown::DayText(f.fromDay);
    std::string to = f.toDay == INT64_MAX ? "" : Breakdown::DayText(f.toDay);
    const Breakdown::Choices& c = figures.choices;
    return "<form id=\"filters\" method=\"get\" action=\"/\"><label>from <input type=\"date\" name=\"from\" value=\"" +
           from + "\"></label> <label>to <input type=\"date\" name=\"to\" value=\"" + to + "\"></label> " +
           Select("version", c.versions, f.version) + Select("country", c.countries, f.country) +
           Select("installer", c.installers, f.installer) + Select("sample", c.samples, f.sample) +
           Select("network", c.networks, f.network) +
           "<button>Apply</button> <a href=\"/\">clear</a><p class=\"note\">Players count in the version, country, "
           "installer and sample they installed with; the ad network narrows the ad figures. The level funnel and "
           "the experiments stand on every player.</p></form>";
}

// One pass over the days fills both charts and the table, so they show the same numbers.
std::string DashboardPanels::Daily(const Breakdown& figures) {
    Rows rows;
    // The loop below reaches these lines by index: 0 is installs and 1 is active players, so their
    // order here matters.
    LineChart players{"Installs and daily active players", {{"installs", "#1f77b4", {}, {}}, {"daily active players", "#2ca02c", {}, {}}},
                      Changes(figures)};
    LineChart money{"Revenue per day (USD)", {{"revenue", "#ff7f0e", {}, {}}}, Changes(figures)};
    money.decimals = 2;
    double total = 0;
    for (const Breakdown::Day& d : figures.days) {
        // The three entries are interstitial, rewarded and banner revenue, in the order of the
        // table's headings.
        double revenue = d.revenue[0] + d.revenue[1] + d.revenue[2];
        total += revenue;
        double x = static_cast<double>(d.day);
        players.lines[0].x.push_back(x), players.lines[0].y.push_back(static_cast<double>(d.installs));
        players.lines[1].x.push_back(x), players.lines[1].y.push_back(static_cast<double>(d.players));
        money.lines[0].x.push_back(x), money.lines[0].y.push_back(revenue);
        // A day without players shows a dash instead of dividing by zero; 3 USD over 120 players
        // gives 0.0250.
        rows.push_back({Breakdown::DayText(d.day), std::to_string(d.installs), std::to_string(d.players),
                        std::to_string(d.sessions), Money(d.revenue[0]), Money(d.revenue[1]), Money(d.revenue[2]),
                        Money(revenue), d.players ? Money(revenue / static_cast<double>(d.players)) : "–"});
    }
    // Added only below real rows, so that an empty table still says "nothing yet". Only revenue is
    // totalled: summing daily active players would count someone active on two days twice. The row
    // needs nine cells to match the headings.
    if (!rows.empty()) rows.push_back({"total", "", "", "", "", "", "", Money(total), ""});
    std::string changes;
    // These items bypass Table, so they are escaped here.
    for (const Breakdown::Change& change : figures.changes)
        changes += "<li>" + Dashboard::Escape(Breakdown::DayText(change.atMs / 86400000) + ": " + change.name + " = " +
                                              change.value) + "</li>";
    return "<section id=\"daily\"><h2>Day by day</h2>" + players.Svg() + money.Svg() +
           Exported("daily", {"day", "installs", "daily active players", "sessions", "interstitial revenue",
                              "rewarded revenue", "banner revenue", "revenue", "revenue per daily active player"},
                    rows) +
           (changes.empty() ? "" : "<p class=\"note\">Configuration changes (dashed on the charts):</p><ul id=\"changes\">" +
                                       changes + "</ul>") +
           "</section>";
}

// eCPM is revenue per thousand impressions: 1.5 USD over 600 impressions is 2.5000. A row without
// impressions gets a dash, as there is nothing to divide by.
std::string DashboardPanels::Ecpm(const Breakdown& figures) {
    Rows rows;
    for (const Breakdown::Network& n : figures.networks)
        rows.push_back({n.format, n.network.empty() ? "(none)" : n.network, std::to_string(n.impressions), Money(n.revenue),
                        n.impressions ? Money(n.revenue / static_cast<double>(n.impressions) * 1000) : "–"});
    return "<section id=\"ecpm\"><h2>eCPM per format and network</h2>" +
           Exported("ecpm", {"format", "network", "paid impressions", "revenue (USD)", "eCPM (USD)"}, rows) + "</section>";
}

// Rows run through the cohorts from last to first. Headings and cells both loop to kLastAge
// inclusive, so each row has two leading cells and kLastAge + 1 ages; `returned` must hold that
// many entries.
std::string DashboardPanels::Triangle(const Breakdown& figures) {
    std::vector<std::string> headings{"install day", "players"};
    for (int k = 0; k <= Breakdown::kLastAge; ++k) headings.push_back("day " + std::to_string(k));
    Rows rows;
    for (auto c = figures.cohorts.rbegin(); c != figures.cohorts.rend(); ++c) {
        std::vector<std::string> row{Breakdown::DayText(c->installDay), std::to_string(c->players)};
        for (int k = 0; k <= Breakdown::kLastAge; ++k) {
            // Day k counts only once it lies wholly before today: for install day 100 and today
            // 103, days 0 to 2 are shown and day 3 stays empty. A running day would understate the
            // share.
            bool over = c->installDay + k < figures.today;
            // Three cases stay distinct: blank for a day not over, a dash for a cohort without
            // players, and a share, which may be a true 0.0 %.
            row.push_back(!over ? "" : c->players ? Share(static_cast<double>(c->returned[static_cast<size_t>(k)]) /
                                                          static_cast<double>(c->players))
                                                  : "–");
        }
        rows.push_back(row);
    }
    return "<section id=\"triangle\"><h2>Retention by install day</h2><p class=\"note\">The share of each day's new "
           "players who came back on day k; a day still in progress is left empty.</p><div class=\"wide\">" +
           Exported("retention-triangle", headings, rows) + "</div></section>";
}

std::string DashboardPanels::LifetimeValue(const Breakdown& figures) {
    LineChart curve{"Revenue per player by days since install (USD)", {{"revenue per player", "#9467bd", {}, {}}}, {}};
    // x is an age in days here; left on, the axis would label ages as calendar dates.
    curve.daysAxis = false;
    curve.decimals = 3;
    Rows rows;
    // `lifetimePlayers` is read with the same index and must be at least as long as
    // `lifetimeValue`. A value that is no number reads "n/a" in the table and is skipped by the
    // chart.
    for (size_t k = 0; k < figures.lifetimeValue.size(); ++k) {
        curve.lines[0].x.push_back(static_cast<double>(k));
        curve.lines[0].y.push_back(figures.lifetimeValue[k]);
        rows.push_back({std::to_string(k), Money(figures.lifetimeValue[k]), std::to_string(figures.lifetimePlayers[k])});
    }
    return "<section id=\"lifetime-value\"><h2>Lifetime value</h2>" + curve.Svg() +
           Exported("lifetime-value", {"days since install", "revenue per player (USD), to that day", "players"}, rows) +
           "<p class=\"note\">Each point stands on the players whose day is over.</p></section>";
}

// For each experiment the split between samples comes first, since the comparisons mean little
// when it is broken; they are still printed under the alarm.
std::string DashboardPanels::Experiments(const std::vector<Experiment>& experiments) {
    std::string html = "<section id=\"experiments\"><h2>Experiments</h2>";
    if (experiments.empty()) html += "<p>No A/B test has a control and a sample with players yet.</p>";
    for (const Experiment& e : experiments) {
        html += "<div class=\"experiment\" data-version=\"" + Dashboard::Escape(e.version) + "\"><h3>Test version " +
                Dashboard::Escape(e.version) + "</h3>";
        Rows split;
        // Samples and players are parallel lists. The intended split is an equal one, so four
        // samples show 25.0 % each.
        for (size_t i = 0; i < e.samples.size(); ++i)
            split.push_back({e.samples[i], std::to_string(e.players[i]), Share(1.0 / static_cast<double>(e.samples.size()))});
        if (e.splitBroken)
            html += "<p class=\"alarm\" id=\"split-alarm-" + Dashboard::Escape(e.version) +
                    "\">Sample ratio mismatch: the split is not the one intended (χ² " + Dashboard::Number(e.splitChiSquare, 2) +
                    ", p " + PValue(e.splitP) + "). The assignment is broken; do not trust the comparisons below.</p>";
        else
            html += "<p class=\"note\">Split as intended (χ² " + Dashboard::Number(e.splitChiSquare, 2) + ", p " +
                    PValue(e.splitP) + ").</p>";
        html += Exported("split-" + e.version, {"sample", "players", "intended share"}, split);
        std::vector<std::string> headings{"sample", "metric", "control", "sample value", "difference", "95 % interval",
                                          "lift", "lift 95 % interval", "p", "always-valid interval", "always-valid p"};
        Rows rows;
        for (const Experiment::Comparison& c : e.comparisons) {
            for (const Experiment::Metric& m : c.metrics) {
                // The metric's name decides its format: a name starting with "retention" is a
                // fraction shown as a percentage, one starting with "revenue" gets four decimals,
                // others two. Renaming a metric can therefore change how it is shown.
                bool percent = m.name.rfind("retention", 0) == 0;
                int decimals = percent ? 1 : m.name.rfind("revenue", 0) == 0 ? 4 : 2;
                auto value = [&](double v) { return percent ? Share(v) : Dashboard::Number(v, decimals); };
                std::vector<std::string> row{c.sample, m.name, value(m.control), value(m.sample)};
                if (!m.difference) {
                    // Seven cells, the first one telling why, fill the row up to the eleven
                    // headings.
                    row.insert(row.end(), {"too few", "", "", "", "", "", ""});
                } else {
                    const Intervals::Difference& d = *m.difference;
                    // Cells follow the headings' order. The lift is relative, so it is a
                    // percentage for money too; its interval is read only when there is a lift.
                    row.insert(row.end(), {value(d.value), Interval(d.interval, decimals, percent),
                                           d.lift ? Share(*d.lift) : "–", d.lift ? Interval(d.liftInterval, 1, true) : "–",
                                           PValue(d.p), Interval(d.sequential, decimals, percent), PValue(d.sequentialP)});
                }
                rows.push_back(row);
            }
        }
        html += Exported("experiment-" + e.version, headings, rows) + "</div>";
    }
    return html + "<p class=\"note\">Each sample against the control. The fixed-horizon interval and p hold for one look "
                  "at a size fixed in advance; the always-valid ones hold however often the test is looked at. "
                  "Revenue and ads are over the first 1, 7 or 30 days of the players installed at least that long "
                  "ago.</p></section>";
}

}  // namespace devserver
