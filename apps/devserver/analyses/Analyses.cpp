/*
 * Turns the store's summary tables into the figures of the analyses: levels, cohorts, samples with
 * their intervals, days and ads. ReadFrom fixes today and runs Read inside the store's reader,
 * Read fills the fields with one query after another, and Json writes them out without touching
 * the store. Days are plain day numbers. A sample's return day or window counts once it is over,
 * and the same test is applied to the players and to what they did, so that both sides of a ratio
 * cover the same people.
 */
#include "apps/devserver/analyses/Analyses.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>

#include "apps/devserver/analyses/Experiment.h"
#include "apps/devserver/analyses/Intervals.h"
#include "apps/devserver/report/ReportFacts.h"
#include "apps/devserver/store/ReportStore.h"
#include "apps/devserver/store/SqlRunner.h"

namespace devserver {
namespace {

using nlohmann::ordered_json;

// Empty text reads as 0. Other text must start with a number, as stoll throws where strtod below
// would give 0.
int64_t AnalysisInt(const std::string& text) { return text.empty() ? 0 : std::stoll(text); }
double AnalysisReal(const std::string& text) { return text.empty() ? 0 : std::strtod(text.c_str(), nullptr); }
// JSON has no infinity or NaN and the library writes null for them, so 0 keeps the member a
// number.
double Finite(double value) { return std::isfinite(value) ? value : 0; }

// A day k after installing is over once the next day has begun.
bool DayOver(int64_t installDay, int k, int64_t today) { return installDay + k < today; }

// Without an interval low and high stay null and too_few is added, so a reader can tell a value of
// 0 from a lack of data. A share of no players gives value 0, players 0 and too_few true.
ordered_json EstimateJson(const Analyses::Estimate& estimate) {
    ordered_json json = {{"value", Finite(estimate.value)}, {"low", ordered_json()}, {"high", ordered_json()},
                         {"players", estimate.of}};
    if (estimate.interval) json["low"] = Finite(estimate.low), json["high"] = Finite(estimate.high);
    else json["too_few"] = true;
    return json;
}

// A whole of 0 gives 0; where that would be misleading, Json tests for it and writes null.
double Ratio(int64_t part, int64_t whole) { return whole ? static_cast<double>(part) / static_cast<double>(whole) : 0.0; }

}  // namespace

Analyses Analyses::ReadFrom(ReportStore& store, std::string& error) {
    using namespace std::chrono;
    // Read once before the queries, so they are all measured against the same day even if midnight
    // passes meanwhile.
    int64_t today = store.zone().Today();
    Analyses figures;
    error = store.WithReader([&](SqlRunner& sql) {
        std::string failure;
        // failure has to be empty here, because Read skips its queries once an error is set. After
        // an error the figures may be partly filled, so callers must look at error first.
        figures = Read(sql, today, failure);
        return failure;
    });
    return figures;
}

// With n of 0 the interval stays unset, which EstimateJson reports as too few.
Analyses::Estimate Analyses::Share(int64_t hits, int64_t n) {
    Estimate estimate;
    estimate.of = n;
    estimate.hits = hits;
    if (n <= 0) return estimate;
    estimate.value = static_cast<double>(hits) / static_cast<double>(n);
    // The Wilson range keeps a width even when none or all of the players count, where value plus
    // or minus an error would shrink to a point.
    Intervals::Range range = Intervals::Wilson(hits, n);
    estimate.low = range.low, estimate.high = range.high, estimate.interval = true;
    return estimate;
}

// Works from running sums, so single players are not needed; squares is the sum of the squared
// values. The values 1, 2 and 3 give sum 6 and squares 14, hence a mean of 2 and a variance of (14
// - 3 * 4) / 2 = 1.
Analyses::Estimate Analyses::Mean(double sum, double squares, int64_t n) {
    Estimate estimate;
    estimate.of = n;
    if (n <= 0) return estimate;
    double count = static_cast<double>(n), mean = sum / count;
    estimate.value = Finite(mean);
    // Rounding can push the difference slightly below zero when the values are nearly equal, hence
    // the max. A single player would divide by zero and gets variance 0.
    estimate.variance = n > 1 ? Finite(std::max(0.0, (squares - count * mean * mean) / (count - 1))) : 0;
    std::optional<Intervals::Range> range = Intervals::Mean(estimate.value, estimate.variance, n, true);
    if (!range) return estimate;
    estimate.low = Finite(range->low), estimate.high = Finite(range->high), estimate.interval = true;
    return estimate;
}

Analyses Analyses::Read(SqlRunner& sql, int64_t today, std::string& error) {
    Analyses figures;
    figures.today = today;
    SqlRows rows;
    // rows is shared by the queries and emptied here, so the loop over one result must end before
    // the next read. After a first error later calls run nothing and answer false.
    auto read = [&](const std::string& text) {
        rows.clear();
        if (error.empty()) error = sql.Run(text, {}, &rows);
        return error.empty();
    };
    // The closing 0 is stops, which the next query fills in.
    if (read("SELECT level, players, attempts, wins, losses FROM level_totals ORDER BY level"))
        for (const auto& r : rows) figures.levels.push_back({AnalysisInt(r[0]), AnalysisInt(r[1]), AnalysisInt(r[2]), AnalysisInt(r[3]), AnalysisInt(r[4]), 0});
    // Counts the devices whose highest level was reached but not won, per level: these players
    // stopped there. A level missing from level_totals is passed over.
    if (read("SELECT top_level, count(*) FROM devices WHERE top_level > 0 AND best_won < top_level GROUP BY top_level")) {
        for (const auto& r : rows) {
            auto level = std::find_if(figures.levels.begin(), figures.levels.end(),
                                      [&](const Level& l) { return l.level == AnalysisInt(r[0]); });
            if (level != figures.levels.end()) level->stops = AnalysisInt(r[1]);
        }
    }
    // Cohort sizes are the players seen on their install day (age 0).
    std::map<int64_t, Cohort> cohorts;
    // Both arrays are indexed like kReturnDays: eligible holds the players whose return day is
    // over, returned those of them who were seen on it.
    struct SampleReturns {
        std::array<int64_t, 3> returned{}, eligible{};
    };
    std::map<std::string, SampleReturns> sampleReturns;
    // players is taken from the cohort sizes and the sums from window_totals. Means need the sum
    // of squares next to the plain sum.
    struct WindowSums {
        int64_t players = 0;
        double ads = 0, adsSq = 0, revenue = 0, revenueSq = 0;
    };
    std::map<std::pair<std::string, size_t>, WindowSums> windows;
    // The ages listed here must include the days in kReturnDays, or their returns would stay 0.
    if (read("SELECT install_day, sample, age, players FROM cohorts WHERE age IN (0, 1, 7, 30) ORDER BY install_day, sample, age")) {
        std::map<std::pair<int64_t, std::string>, int64_t> sizes;
        for (const auto& r : rows) {
            int64_t day = AnalysisInt(r[0]), age = AnalysisInt(r[2]), players = AnalysisInt(r[3]);
            Cohort& cohort = cohorts[day];
            cohort.installDay = day;
            if (age == 0) {
                // A day has one row per sample, and these add up to a single cohort.
                cohort.players += players;
                sizes[{day, r[1]}] = players;
                // Players installed on day 100 become eligible for day 7 once today is 108,
                // whether or not they came back.
                for (size_t k = 0; k < kReturnDays.size(); ++k)
                    if (DayOver(day, kReturnDays[k], today)) sampleReturns[r[1]].eligible[k] += players;
                continue;
            }
            for (size_t k = 0; k < kReturnDays.size(); ++k) {
                if (age != kReturnDays[k]) continue;
                cohort.returned[k] += players;
                // Without the same test as for eligible, returns on a day still running would
                // count while their players did not. The cohort's own figure above is added
                // regardless, and due decides in Json whether it is shown.
                if (DayOver(day, kReturnDays[k], today)) sampleReturns[r[1]].returned[k] += players;
            }
        }
        for (auto& [day, cohort] : cohorts) {
            for (size_t k = 0; k < kReturnDays.size(); ++k) cohort.due[k] = DayOver(day, kReturnDays[k], today);
            figures.cohorts.push_back(cohort);
        }
        // A window of w days is whole for the players installed at least w days ago.
        for (const auto& [key, players] : sizes)
            for (size_t w = 0; w < kWindows.size(); ++w)
                if (key.first + kWindows[w] <= today) windows[{key.second, w}].players += players;
    }
    if (read("SELECT install_day, sample, days, ads, ads_sq, revenue, revenue_sq FROM window_totals")) {
        for (const auto& r : rows) {
            int64_t installDay = AnalysisInt(r[0]), days = AnalysisInt(r[2]);
            auto w = std::find(kWindows.begin(), kWindows.end(), days);
            // The same bound as for the window's players: 7 days from install day 100 cover days
            // 100 to 106 and count from day 107 on. Rows for lengths outside kWindows are ignored.
            if (w == kWindows.end() || installDay + days > today) continue;
            WindowSums& sums = windows[{r[1], static_cast<size_t>(w - kWindows.begin())}];
            sums.ads += AnalysisReal(r[3]), sums.adsSq += AnalysisReal(r[4]);
            sums.revenue += AnalysisReal(r[5]), sums.revenueSq += AnalysisReal(r[6]);
        }
    }
    if (read("SELECT sample, players, sessions, sessions_sq, ads, ads_sq, revenue, revenue_sq FROM sample_totals ORDER BY sample")) {
        for (const auto& r : rows) {
            Sample sample;
            sample.name = r[0];
            sample.players = AnalysisInt(r[1]);
            // These three means cover all players of the sample, unlike the windows below, which
            // take in just those whose window is whole.
            sample.sessions = Mean(AnalysisReal(r[2]), AnalysisReal(r[3]), sample.players);
            sample.ads = Mean(AnalysisReal(r[4]), AnalysisReal(r[5]), sample.players);
            sample.revenue = Mean(AnalysisReal(r[6]), AnalysisReal(r[7]), sample.players);
            // A sample without cohort rows gets zeros here, which Share turns into an estimate
            // without an interval.
            const SampleReturns& returns = sampleReturns[sample.name];
            for (size_t k = 0; k < kReturnDays.size(); ++k) sample.retention[k] = Share(returns.returned[k], returns.eligible[k]);
            for (size_t w = 0; w < kWindows.size(); ++w) {
                const WindowSums& sums = windows[{sample.name, w}];
                sample.windows[w].days = kWindows[w];
                sample.windows[w].ads = Mean(sums.ads, sums.adsSq, sums.players);
                sample.windows[w].revenue = Mean(sums.revenue, sums.revenueSq, sums.players);
            }
            figures.samples.push_back(sample);
        }
    }
    if (read("SELECT day, sessions, games, wins, losses, players, arrival_dated FROM day_totals ORDER BY day"))
        for (const auto& r : rows)
            figures.days.push_back({AnalysisInt(r[0]), AnalysisInt(r[1]), AnalysisInt(r[2]), AnalysisInt(r[3]),
                                    AnalysisInt(r[4]), AnalysisInt(r[5]), AnalysisInt(r[6])});
    if (read("SELECT day, format, shown, clicks, impressions, revenue FROM day_ads ORDER BY day, format"))
        for (const auto& r : rows) figures.dayAds.push_back({AnalysisInt(r[0]), r[1], AnalysisInt(r[2]), AnalysisInt(r[3]), AnalysisInt(r[4]), AnalysisReal(r[5])});
    return figures;
}

// A rate that has nothing to divide by is mostly written as null, so that it is not taken for a
// measured 0.
std::string Analyses::Json() const {
    ordered_json funnel = ordered_json::array();
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& l = levels[i];
        // Attempts neither won nor lost, kept from going negative. With 10 attempts, 4 wins and 3
        // losses it is 3, the win rate is 4 / 7, the abandon rate 0.3 and the attempts per win
        // 2.5.
        int64_t finished = l.wins + l.losses, abandoned = std::max<int64_t>(0, l.attempts - finished);
        ordered_json row = {{"level", l.level}, {"players", l.players}, {"attempts", l.attempts}, {"wins", l.wins},
                            {"losses", l.losses}, {"abandoned", abandoned}, {"stops", l.stops},
                            {"win_rate", finished ? ordered_json(Ratio(l.wins, finished)) : ordered_json()},
                            {"abandon_rate", Ratio(abandoned, l.attempts)},
                            {"attempts_per_win", l.wins ? ordered_json(Ratio(l.attempts, l.wins)) : ordered_json()}};
        // From the level before: the share of its players who reached this one.
        row["conversion"] = i && levels[i - 1].players ? ordered_json(Ratio(l.players, levels[i - 1].players)) : ordered_json();
        // The level before is the previous entry in the list, whatever its number. 200 players
        // followed by 150 give a conversion of 0.75 and a drop-off of 0.25; more players than
        // before make the drop-off negative.
        row["drop_off"] = i && levels[i - 1].players ? ordered_json(1 - Ratio(l.players, levels[i - 1].players)) : ordered_json();
        funnel.push_back(row);
    }
    ordered_json retention = ordered_json::array();
    for (const Cohort& c : cohorts) {
        ordered_json row = {{"install_day", c.installDay}, {"players", c.players}};
        for (size_t k = 0; k < kReturnDays.size(); ++k) {
            std::string name = "day" + std::to_string(kReturnDays[k]);
            // null means the day is not over yet for this cohort, or that it has no players, while
            // 0 means that nobody returned.
            row[name] = c.due[k] && c.players ? ordered_json(static_cast<double>(c.returned[k]) / static_cast<double>(c.players))
                                              : ordered_json();
        }
        retention.push_back(row);
    }
    ordered_json ab = ordered_json::array();
    for (const Sample& s : samples) {
        ordered_json row = {{"sample", s.name}, {"players", s.players}};
        for (size_t k = 0; k < kReturnDays.size(); ++k)
            row["retention_day" + std::to_string(kReturnDays[k])] = EstimateJson(s.retention[k]);
        row["sessions_per_player"] = EstimateJson(s.sessions);
        row["ads_per_player"] = EstimateJson(s.ads);
        row["revenue_per_player"] = EstimateJson(s.revenue);
        // The window's length becomes part of the member name, so changing kWindows renames
        // members for whoever reads this JSON.
        for (const Window& w : s.windows) {
            row["ads_day" + std::to_string(w.days)] = EstimateJson(w.ads);
            row["revenue_day" + std::to_string(w.days)] = EstimateJson(w.revenue);
        }
        ab.push_back(row);
    }
    ordered_json perDay = ordered_json::array();
    for (const Day& d : days)
        perDay.push_back({{"day", d.day}, {"players", d.players}, {"sessions", d.sessions}, {"games", d.games},
                          {"wins", d.wins}, {"losses", d.losses}, {"dated_by_arrival", d.arrivalDated}});
    ordered_json ads = ordered_json::array();
    for (const DayAds& a : dayAds)
        ads.push_back({{"day", a.day}, {"format", a.format}, {"shown", a.shown}, {"clicks", a.clicks},
                       {"impressions", a.impressions}, {"revenue", Finite(a.revenue)}});
    // Experiment::Json answers with text, which is parsed again so that it nests as JSON and not
    // as a quoted string. This parse throws on malformed text.
    ordered_json all = {{"today", today}, {"funnel", funnel}, {"retention", retention}, {"ab", ab},
                        {"experiments", ordered_json::parse(Experiment::Json(Experiment::Of(samples)))},
                        {"days", perDay}, {"ads", ads}};
    return all.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace devserver
