/*
 * Turns batches of reports into changes to the analysis tables, and can take one device's share
 * back out. Add upserts the device rows first, because the stored install day and segment decide
 * which day and cohort a report counts for; Remove reads the same facts back and counts them with
 * the opposite sign. Both gather their changes in a Totals value, which WriteTotals then applies
 * as additions to the stored rows. Nothing here opens or ends a transaction, and an error returns
 * at once with earlier statements already run, so the caller's transaction has to undo them.
 */
#include "apps/devserver/store/ReportSummary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "apps/devserver/store/SqlRunner.h"

namespace devserver {
namespace {

// The same bound that SaturatedSum writes out as text in SQL, so sums made here and sums made in
// the database stop at the same value.
constexpr double kLargestTotal = std::numeric_limits<double>::max();
// Parameters per statement: SQLite takes 32766 by default, PostgreSQL 65535.
constexpr size_t kMaxParams = 30000;

// Infinity minus infinity gives NaN, which counts as 0 here; infinities become the largest finite
// double with their sign. Callers apply it after each step that could overflow, so that no
// infinity reaches a later subtraction.
double SaturatedTotal(double sum) { return std::isnan(sum) ? 0 : std::clamp(sum, -kLargestTotal, kLargestTotal); }

// What one batch adds to a device. The first loop of Add fills the figures; days and levels come
// after the upsert, since a report's day may still move until the stored install day is known.
struct DeviceDelta {
    std::string sample, version, country, installer;
    int64_t firstDay = 0, topLevel = 0, bestWon = 0, sessions = 0, ads = 0;
    double revenue = 0;
    std::set<int64_t> days, levels;
};

struct Counts {
    int64_t a = 0, b = 0, c = 0;
};

// players comes from CountDeviceDay, once per device and day, while the other fields come from
// CountReport, once per report or game. The values are changes and may be negative.
struct DayCounts {
    int64_t players = 0, sessions = 0, games = 0, wins = 0, losses = 0, arrivalDated = 0;
};

// Counts are summed as doubles here because of their squares: the square of a count past about 3
// billion no longer fits an int64_t.
struct SampleDelta {
    int64_t players = 0;
    double sessions = 0, sessionsSq = 0, ads = 0, adsSq = 0, revenue = 0, revenueSq = 0;
};

using SqlRow = std::vector<SqlValue>;

// INSERT `head` VALUES (…), (…) `tail`, as many statements as the parameter limit asks; the
// answers' rows are gathered into `answer` when given.
std::string InsertRows(SqlRunner& sql, const std::string& head, const std::vector<SqlRow>& rows, const std::string& tail,
                       SqlRows* answer = nullptr) {
    // Empty input is ordinary, for instance levels when no report holds a game. VALUES without a
    // row is not valid SQL, and rows.front() below needs one.
    if (rows.empty()) return "";
    // The first row sets the width for the whole insert, so the rows must have equal length and
    // follow the column order in `head`.
    size_t columns = rows.front().size();
    // With the 11 columns of devices this gives 30000 / 11 = 2727 rows, or 29997 parameters, per
    // statement.
    size_t perStatement = std::max<size_t>(1, kMaxParams / columns);
    for (size_t start = 0; start < rows.size(); start += perStatement) {
        size_t count = std::min(perStatement, rows.size() - start);
        std::string text = head + " VALUES ";
        std::vector<SqlValue> params;
        params.reserve(count * columns);
        for (size_t r = 0; r < count; ++r) {
            text += r ? ",(" : "(";
            for (size_t c = 0; c < columns; ++c) {
                params.push_back(rows[start + r][c]);
                // Numbered after the push, so the first value is $1. params starts anew with each
                // statement, and the numbering with it.
                text += (c ? ",$" : "$") + std::to_string(params.size());
            }
            text += ")";
        }
        SqlRows got;
        // PostgreSQL refuses an ON CONFLICT DO UPDATE that meets the same key twice in one
        // statement. The callers build their rows from maps, where a key occurs once.
        std::string error = sql.Run(text + " " + tail, params, answer ? &got : nullptr);
        if (!error.empty()) return error;
        if (answer) answer->insert(answer->end(), got.begin(), got.end());
    }
    return "";
}

// Empty text reads as 0. Text without a leading number makes stoll throw, whereas strtod in
// TextReal gives 0 for it.
int64_t TextInt(const std::string& text) { return text.empty() ? 0 : std::stoll(text); }
double TextReal(const std::string& text) { return text.empty() ? 0 : std::strtod(text.c_str(), nullptr); }

}  // namespace

// Compares before adding, so the sum that would overflow is not computed: for b >= 0 it tests a >
// max - b, for b < 0 it tests a < -max - b, and neither difference can leave the range of a
// double. Both arguments are pasted into the text several times, so they must be plain expressions
// such as column names, not values from a report.
std::string ReportSummary::SaturatedSum(const std::string& a, const std::string& b) {
    const std::string max = "1.7976931348623157e308";
    return "CASE WHEN " + b + " >= 0 THEN CASE WHEN " + a + " > " + max + " - " + b + " THEN " + max + " ELSE " + a +
           " + " + b + " END ELSE CASE WHEN " + a + " < -" + max + " - " + b + " THEN -" + max + " ELSE " + a + " + " +
           b + " END END";
}

namespace {

// Who a device's figures count for in the filtered tables: its segment at install.
using Segment = std::tuple<std::string, std::string, std::string, std::string>;  // version, country, installer, sample

// A device as the devices table holds it, not as the current report describes it. A later report
// with another version or country still counts under the segment stored at the first insert.
struct Placed {
    std::string sample;
    int64_t installDay = 0;
    Segment segment;
};

// installs and players come from CountDeviceDay, the rest from CountReport, so a device's second
// report on a day raises sessions but not players.
struct SegmentDay {
    int64_t installs = 0, players = 0, sessions = 0, games = 0, wins = 0, losses = 0;
};

// The two fields are filled apart: CountReport adds revenue for each report, CountDeviceDay adds
// the player once per day. A change with 0 players and some revenue is therefore normal.
struct SegmentCohort {
    int64_t players = 0;
    double revenue = 0;
};

struct NetworkTotals {
    int64_t impressions = 0;
    double revenue = 0;
};

// Per device: ads and revenue within each window since install (ReportSummary::kWindows).
struct WindowDelta {
    int64_t ads = 0;
    double revenue = 0;
};

// Changes to sums over devices. A square is of one device's total within the window, not of a
// single report's figure, which is why CountWindow needs the totals before and after.
struct WindowSums {
    double ads = 0, adsSq = 0, revenue = 0, revenueSq = 0;
};

// Adds the batch to the devices, fills `placed` from the stored rows and works out what the
// samples' sums change by. The figures before the batch are the returned ones minus the batch's
// own, so no earlier SELECT is needed and the result holds even if another process changed the row
// just before.
std::string UpsertDevices(SqlRunner& sql, const std::map<std::string, DeviceDelta>& devices, std::map<std::string, Placed>& placed,
                          std::map<std::string, SampleDelta>& samples) {
    bool sqlite = sql.dialect() == StoreSchema::Dialect::Sqlite;
    // SQLite's max takes several arguments and then works per row; in PostgreSQL max is an
    // aggregate and GREATEST does this work.
    std::string greatest = sqlite ? "max" : "GREATEST";
    std::vector<SqlRow> rows;
    for (const auto& [key, device] : devices)
        rows.push_back({key, device.sample, device.firstDay, device.topLevel, device.bestWon, device.sessions, device.ads,
                        device.revenue, device.version, device.country, device.installer});
    SqlRows stored;
    // The update leaves out sample, install_day, version, country and installer, so the first
    // insert fixes them for good. RETURNING gives the stored values, which may differ from those
    // just sent.
    std::string error = InsertRows(
        sql,
        "INSERT INTO devices (device_key, sample, install_day, top_level, best_won, sessions, ads, revenue, version, country,"
        " installer)",
        rows,
        "ON CONFLICT (device_key) DO UPDATE SET top_level = " + greatest + "(devices.top_level, EXCLUDED.top_level),"
            " best_won = " + greatest + "(devices.best_won, EXCLUDED.best_won),"
            " sessions = devices.sessions + EXCLUDED.sessions, ads = devices.ads + EXCLUDED.ads, revenue = " +
            ReportSummary::SaturatedSum("devices.revenue", "EXCLUDED.revenue") +
            " RETURNING device_key, sample, install_day, sessions, ads, revenue, version, country, installer",
        &stored);
    if (!error.empty()) return error;
    for (const auto& row : stored) {
        // Matched by key, since the order of returned rows is not promised to follow the order of
        // the inserted ones.
        const DeviceDelta& delta = devices.at(row[0]);
        placed[row[0]] = {row[1], TextInt(row[2]), Segment{row[6], row[7], row[8], row[1]}};
        // The stored sample is used, not the one in the batch, so a device stays in the sample it
        // was first counted in.
        SampleDelta& sample = samples[row[1]];
        double sessions = TextReal(row[3]), ads = TextReal(row[4]), revenue = TextReal(row[5]);
        double oldSessions = sessions - static_cast<double>(delta.sessions), oldAds = ads - static_cast<double>(delta.ads);
        double oldRevenue = SaturatedTotal(revenue - delta.revenue);
        // A report adds one session, so a stored count equal to the batch's own means the device
        // is new: 2 stored, 2 added, 0 before. It then counts as a player and its whole totals
        // enter the squares.
        if (oldSessions <= 0) sample.players += 1, oldSessions = 0, oldAds = 0, oldRevenue = 0;
        sample.sessions += static_cast<double>(delta.sessions);
        // A square cannot be added in parts, so the old one is taken out and the new one put in.
        // With 3 sessions before and 2 in the batch, the stored 5 changes the sum by 25 - 9 = 16.
        sample.sessionsSq = SaturatedTotal(sample.sessionsSq + sessions * sessions - oldSessions * oldSessions);
        sample.ads += static_cast<double>(delta.ads);
        sample.adsSq = SaturatedTotal(sample.adsSq + ads * ads - oldAds * oldAds);
        sample.revenue = SaturatedTotal(sample.revenue + delta.revenue);
        // Each square is clamped before the subtraction. For a revenue of 1e200 both squares
        // overflow to infinity and their difference would be NaN; clamped, they cancel to 0.
        sample.revenueSq =
            SaturatedTotal(sample.revenueSq + SaturatedTotal(revenue * revenue) - SaturatedTotal(oldRevenue * oldRevenue));
    }
    return "";
}

// The windows' per-device totals, then their sums and sums of squares per install day and sample.
struct LevelCounts {
    // players counts devices that played the level at least once, taken from new or removed
    // device_levels rows; attempts, wins and losses count games.
    int64_t players = 0, attempts = 0, wins = 0, losses = 0;
};

// What reports add to, or take from, the tables summed over devices.
struct Totals {
    // These are ordered maps, and walking them yields the rows in key order. WriteTotals relies on
    // that for its locking order, which an unordered map would break.
    std::map<int64_t, LevelCounts> levels;
    std::map<int64_t, DayCounts> days;
    std::map<std::pair<int64_t, std::string>, ReportFacts::Format> dayAds;
    std::map<std::tuple<int64_t, std::string, int64_t>, int64_t> cohorts;         // install day, sample, age
    std::map<std::tuple<int64_t, std::string, int64_t>, WindowSums> windows;     // install day, sample, days
    std::map<std::pair<int64_t, Segment>, SegmentDay> segmentDays;
    std::map<std::tuple<int64_t, int64_t, Segment>, SegmentCohort> segmentCohorts;  // install day, age
    std::map<std::tuple<int64_t, Segment, std::string, std::string>, NetworkTotals> segmentAds;  // day, format, network
    std::map<std::string, SampleDelta> samples;
};

// Counts `report` of `device` with `sign` (1 adding it, -1 taking it away): its day is placed
// first, as the intake placed it; its ads and revenue within each window go to `windows`.
void CountReport(ReportFacts& report, const Placed& device, int sign, Totals& totals, WindowDelta (&windows)[3]) {
    // A report made before its device's install (as the store knows it) is a clock to doubt.
    if (report.day < device.installDay) {
        // With install day 100 and a report dated 90, arrival on 103 gives 103 and arrival on 95
        // gives 100. The age below is therefore not negative. The change is made in the caller's
        // report, as Add uses the placed day afterwards.
        report.day = std::max(report.arrivalDay, device.installDay);
        report.datedByArrival = true;
    }
    DayCounts& day = totals.days[report.day];
    day.sessions += sign;
    day.arrivalDated += sign * report.datedByArrival;
    SegmentDay& segment = totals.segmentDays[{report.day, device.segment}];
    segment.sessions += sign;
    for (const ReportFacts::Game& game : report.games) {
        LevelCounts& level = totals.levels[game.level];
        // won and lost are flags that multiply as 0 or 1, so a game that is neither counts as an
        // attempt alone.
        level.attempts += sign, level.wins += sign * game.won, level.losses += sign * game.lost;
        day.games += sign, day.wins += sign * game.won, day.losses += sign * game.lost;
        segment.games += sign, segment.wins += sign * game.won, segment.losses += sign * game.lost;
    }
    for (size_t f = 0; f < ReportFacts::kFormats.size(); ++f) {
        // formats and kFormats share their index. The lookup creates an entry even for a format
        // without ads, so a day with a report gets a day_ads row per format, possibly of zeros.
        ReportFacts::Format& total = totals.dayAds[{report.day, ReportFacts::kFormats[f]}];
        const ReportFacts::Format& format = report.formats[f];
        total.shown += sign * format.shown, total.clicks += sign * format.clicks, total.impressions += sign * format.impressions;
        total.revenue = SaturatedTotal(total.revenue + sign * format.revenue);
    }
    int64_t age = report.day - device.installDay;
    // Only revenue is added here; the cohort's players follow from the device's days in
    // CountDeviceDay.
    SegmentCohort& cohort = totals.segmentCohorts[{device.installDay, age, device.segment}];
    cohort.revenue = SaturatedTotal(cohort.revenue + sign * report.revenue());
    for (const ReportFacts::NetworkAds& ads : report.networks) {
        NetworkTotals& network = totals.segmentAds[{report.day, device.segment, ReportFacts::kFormats[ads.format], ads.network}];
        network.impressions += sign * ads.impressions;
        network.revenue = SaturatedTotal(network.revenue + sign * ads.revenue);
    }
    for (size_t w = 0; w < ReportSummary::kWindows.size(); ++w) {
        // Age 0 is the install day, so the 7-day window covers ages 0 to 6, and a report at age 6
        // counts in the 7 and 30-day windows but not in the 1-day one.
        if (age >= ReportSummary::kWindows[w]) continue;
        // `sign` is not applied to the windows. Remove ignores what is gathered here and takes the
        // device's stored window totals instead. The array's length of 3 must match kWindows.
        windows[w].ads += report.fullscreenAds;
        windows[w].revenue = SaturatedTotal(windows[w].revenue + report.revenue());
    }
}

// The first report of `device` on `day`, or (sign -1) its last one gone.
void CountDeviceDay(const Placed& device, int64_t day, int sign, Totals& totals) {
    int64_t age = day - device.installDay;
    totals.days[day].players += sign;
    SegmentDay& segment = totals.segmentDays[{day, device.segment}];
    segment.players += sign;
    // The install is counted on the day with age 0. A device has one device_days row for that day,
    // so it is one install in its segment however many reports it sent then.
    segment.installs += sign * (age == 0);
    // Cohort ages start at 0. An earlier day still counts towards the day's and the segment's
    // players above.
    if (age < 0) return;
    totals.cohorts[{device.installDay, device.sample, age}] += sign;
    totals.segmentCohorts[{device.installDay, age, device.segment}].players += sign;
}

// A device's totals within one window went from `before` to `after` (ads, revenue): what its
// window's sums and sums of squares change by.
void CountWindow(const Placed& device, int64_t days, std::pair<double, double> before, std::pair<double, double> after,
                 Totals& totals) {
    // Going from 2 ads to 5 adds 3 to the sum and 25 - 4 = 21 to the squares. A device new to the
    // window has 0 before; one being removed has 0 after, which subtracts its whole part.
    WindowSums& sum = totals.windows[{device.installDay, device.sample, days}];
    sum.ads += after.first - before.first;
    sum.adsSq = SaturatedTotal(sum.adsSq + after.first * after.first - before.first * before.first);
    sum.revenue = SaturatedTotal(sum.revenue + after.second - before.second);
    sum.revenueSq = SaturatedTotal(sum.revenueSq + SaturatedTotal(after.second * after.second) -
                                   SaturatedTotal(before.second * before.second));
}

// The per-device window totals, then what they change in the windows' sums.
std::string AddWindows(SqlRunner& sql, const std::map<std::pair<std::string, int64_t>, WindowDelta>& windows,
                       const std::map<std::string, Placed>& placed, Totals& totals) {
    std::vector<SqlRow> rows;
    for (const auto& [key, delta] : windows) rows.push_back({key.first, key.second, delta.ads, delta.revenue});
    SqlRows stored;
    // As with the devices, the stored totals come back and the batch's part is subtracted to get
    // the totals before it. This fills totals.windows, so it has to run before WriteTotals.
    std::string error = InsertRows(sql, "INSERT INTO device_windows (device_key, days, ads, revenue)", rows,
                                   "ON CONFLICT (device_key, days) DO UPDATE SET ads = device_windows.ads + EXCLUDED.ads,"
                                   " revenue = " + ReportSummary::SaturatedSum("device_windows.revenue", "EXCLUDED.revenue") +
                                       " RETURNING device_key, days, ads, revenue",
                                   &stored);
    if (!error.empty()) return error;
    for (const auto& row : stored) {
        int64_t days = TextInt(row[1]);
        const WindowDelta& delta = windows.at({row[0], days});
        double ads = TextReal(row[2]), revenue = TextReal(row[3]);
        CountWindow(placed.at(row[0]), days, {ads - static_cast<double>(delta.ads), SaturatedTotal(revenue - delta.revenue)},
                    {ads, revenue}, totals);
    }
    return "";
}

// Writes the three segment tables one after another, reusing `rows`, which must be cleared between
// them. Keys are unpacked in the order of Segment, where the sample comes last, and the column
// lists follow that order.
std::string AddSegments(SqlRunner& sql, const std::map<std::pair<int64_t, Segment>, SegmentDay>& days,
                        const std::map<std::tuple<int64_t, int64_t, Segment>, SegmentCohort>& cohorts,
                        const std::map<std::tuple<int64_t, Segment, std::string, std::string>, NetworkTotals>& ads) {
    std::vector<SqlRow> rows;
    for (const auto& [key, d] : days) {
        const auto& [version, country, installer, sample] = key.second;
        rows.push_back({key.first, version, country, installer, sample, d.installs, d.players, d.sessions, d.games, d.wins, d.losses});
    }
    std::string error = InsertRows(
        sql, "INSERT INTO segment_days (day, version, country, installer, sample, installs, players, sessions, games, wins, losses)",
        rows,
        "ON CONFLICT (day, version, country, installer, sample) DO UPDATE SET installs = segment_days.installs + EXCLUDED.installs,"
        " players = segment_days.players + EXCLUDED.players, sessions = segment_days.sessions + EXCLUDED.sessions,"
        " games = segment_days.games + EXCLUDED.games, wins = segment_days.wins + EXCLUDED.wins,"
        " losses = segment_days.losses + EXCLUDED.losses");
    if (!error.empty()) return error;
    rows.clear();
    for (const auto& [key, c] : cohorts) {
        const auto& [version, country, installer, sample] = std::get<2>(key);
        // segment_cohorts holds ages from 0 up, like cohorts.
        if (std::get<1>(key) < 0) continue;
        rows.push_back({std::get<0>(key), std::get<1>(key), version, country, installer, sample, c.players, c.revenue});
    }
    error = InsertRows(
        sql, "INSERT INTO segment_cohorts (install_day, age, version, country, installer, sample, players, revenue)", rows,
        "ON CONFLICT (install_day, age, version, country, installer, sample) DO UPDATE SET"
        " players = segment_cohorts.players + EXCLUDED.players, revenue = " +
            ReportSummary::SaturatedSum("segment_cohorts.revenue", "EXCLUDED.revenue"));
    if (!error.empty()) return error;
    rows.clear();
    for (const auto& [key, a] : ads) {
        const auto& [version, country, installer, sample] = std::get<1>(key);
        rows.push_back({std::get<0>(key), version, country, installer, sample, std::get<2>(key), std::get<3>(key), a.impressions,
                        a.revenue});
    }
    return InsertRows(
        sql, "INSERT INTO segment_ads (day, version, country, installer, sample, format, network, impressions, revenue)", rows,
        "ON CONFLICT (day, format, network, version, country, installer, sample) DO UPDATE SET"
        " impressions = segment_ads.impressions + EXCLUDED.impressions, revenue = " +
            ReportSummary::SaturatedSum("segment_ads.revenue", "EXCLUDED.revenue"));
}


// The sums over devices, in the order every writer takes them (so that processes sharing a
// store lock their rows in one order).
std::string WriteTotals(SqlRunner& sql, const Totals& totals) {
    // The values are changes, negative when Remove calls, and the updates add them to what is
    // stored, so writers do not overwrite each other's sums. Moving a table within this function
    // changes the locking order for Add and Remove alike.
    std::vector<SqlRow> rows;
    for (const auto& [level, c] : totals.levels) rows.push_back({level, c.players, c.attempts, c.wins, c.losses});
    std::string error = InsertRows(sql, "INSERT INTO level_totals (level, players, attempts, wins, losses)", rows,
                                   "ON CONFLICT (level) DO UPDATE SET players = level_totals.players + EXCLUDED.players,"
                                   " attempts = level_totals.attempts + EXCLUDED.attempts, wins = level_totals.wins + EXCLUDED.wins,"
                                   " losses = level_totals.losses + EXCLUDED.losses");
    if (!error.empty()) return error;
    rows.clear();
    for (const auto& [day, counts] : totals.days)
        rows.push_back({day, counts.players, counts.sessions, counts.games, counts.wins, counts.losses, counts.arrivalDated});
    error = InsertRows(sql, "INSERT INTO day_totals (day, players, sessions, games, wins, losses, arrival_dated)", rows,
                       "ON CONFLICT (day) DO UPDATE SET players = day_totals.players + EXCLUDED.players,"
                       " sessions = day_totals.sessions + EXCLUDED.sessions,"
                       " games = day_totals.games + EXCLUDED.games, wins = day_totals.wins + EXCLUDED.wins,"
                       " losses = day_totals.losses + EXCLUDED.losses,"
                       " arrival_dated = day_totals.arrival_dated + EXCLUDED.arrival_dated");
    if (!error.empty()) return error;
    rows.clear();
    for (const auto& [key, format] : totals.dayAds)
        rows.push_back({key.first, key.second, format.shown, format.clicks, format.impressions, format.revenue});
    error = InsertRows(sql, "INSERT INTO day_ads (day, format, shown, clicks, impressions, revenue)", rows,
                       "ON CONFLICT (day, format) DO UPDATE SET shown = day_ads.shown + EXCLUDED.shown,"
                       " clicks = day_ads.clicks + EXCLUDED.clicks, impressions = day_ads.impressions + EXCLUDED.impressions,"
                       " revenue = " + ReportSummary::SaturatedSum("day_ads.revenue", "EXCLUDED.revenue"));
    if (!error.empty()) return error;
    rows.clear();
    for (const auto& [key, players] : totals.cohorts)
        rows.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), players});
    error = InsertRows(sql, "INSERT INTO cohorts (install_day, sample, age, players)", rows,
                       "ON CONFLICT (install_day, sample, age) DO UPDATE SET players = cohorts.players + EXCLUDED.players");
    if (!error.empty()) return error;
    rows.clear();
    for (const auto& [key, sum] : totals.windows)
        rows.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), sum.ads, sum.adsSq, sum.revenue, sum.revenueSq});
    std::string updates;
    // Builds "ads = CASE ... END, ads_sq = CASE ... END" and so on, with a comma before each
    // column but the first.
    for (const char* column : {"ads", "ads_sq", "revenue", "revenue_sq"})
        updates += std::string(updates.empty() ? "" : ", ") + column + " = " +
                   ReportSummary::SaturatedSum(std::string("window_totals.") + column, std::string("EXCLUDED.") + column);
    error = InsertRows(sql, "INSERT INTO window_totals (install_day, sample, days, ads, ads_sq, revenue, revenue_sq)", rows,
                       "ON CONFLICT (install_day, sample, days) DO UPDATE SET " + updates);
    if (!error.empty()) return error;
    error = AddSegments(sql, totals.segmentDays, totals.segmentCohorts, totals.segmentAds);
    if (!error.empty()) return error;
    rows.clear();
    for (const auto& [name, s] : totals.samples)
        rows.push_back({name, s.players, s.sessions, s.sessionsSq, s.ads, s.adsSq, s.revenue, s.revenueSq});
    std::string sums;
    // Here every column gets a leading comma, because the assignment of players stands before them
    // in the statement.
    for (const char* column : {"sessions", "sessions_sq", "ads", "ads_sq", "revenue", "revenue_sq"})
        sums += std::string(", ") + column + " = " +
                ReportSummary::SaturatedSum(std::string("sample_totals.") + column, std::string("EXCLUDED.") + column);
    return InsertRows(sql,
                      "INSERT INTO sample_totals (sample, players, sessions, sessions_sq, ads, ads_sq, revenue, revenue_sq)",
                      rows, "ON CONFLICT (sample) DO UPDATE SET players = sample_totals.players + EXCLUDED.players" + sums);
}

}  // namespace

std::string ReportSummary::Add(const std::vector<ReportFacts>& given, SqlRunner& sql) {
    if (given.empty()) return "";
    // A copy, because CountReport may move a report's day and `given` is const.
    std::vector<ReportFacts> reports = given;
    // Devices first: their stored sample and install day place the reports' days below.
    std::map<std::string, DeviceDelta> devices;
    for (const ReportFacts& report : reports) {
        // The first report of a device in the batch supplies its sample and segment, while
        // firstDay becomes the earliest day: days 12 and 10 give 10. These values take effect only
        // if the device has no stored row yet.
        auto [entry, fresh] = devices.try_emplace(report.deviceKey);
        DeviceDelta& device = entry->second;
        if (fresh)
            device.sample = report.sample, device.firstDay = report.day, device.version = report.version,
            device.country = report.country, device.installer = report.installer;
        device.firstDay = std::min(device.firstDay, report.day);
        device.sessions += 1;
        device.ads += report.fullscreenAds;
        device.revenue = SaturatedTotal(device.revenue + report.revenue());
        for (const ReportFacts::Game& game : report.games) {
            device.topLevel = std::max(device.topLevel, game.level);
            if (game.won) device.bestWon = std::max(device.bestWon, game.level);
        }
    }
    std::map<std::string, Placed> placed;
    Totals totals;
    // Must come before the reports are counted, since `placed` gives CountReport the stored
    // install day and segment.
    std::string error = UpsertDevices(sql, devices, placed, totals.samples);
    if (!error.empty()) return error;

    std::map<std::pair<std::string, int64_t>, WindowDelta> windows;
    for (ReportFacts& report : reports) {
        const Placed& device = placed.at(report.deviceKey);
        WindowDelta inWindows[3];
        CountReport(report, device, 1, totals, inWindows);
        for (size_t w = 0; w < kWindows.size(); ++w) {
            // Tests the day as CountReport left it, and keeps windows the report falls outside of
            // from getting an empty device_windows row. Within a window, a report without ads
            // still makes a row of zeros.
            if (report.day - device.installDay >= kWindows[w]) continue;
            WindowDelta& sum = windows[{report.deviceKey, kWindows[w]}];
            sum.ads += inWindows[w].ads;
            sum.revenue = SaturatedTotal(sum.revenue + inWindows[w].revenue);
        }
        DeviceDelta& delta = devices[report.deviceKey];
        // The placed day goes in, not the reported one, so device_days agrees with day_totals. The
        // set folds several reports on one day into a single row.
        delta.days.insert(report.day);
        for (const ReportFacts::Game& game : report.games) delta.levels.insert(game.level);
    }

    // Days and levels seen for the first time by their device.
    std::vector<SqlRow> rows;
    for (const auto& [key, device] : devices)
        for (int64_t day : device.days) rows.push_back({key, day});
    SqlRows newDays;
    // DO NOTHING with RETURNING gives back only the rows really inserted. Days already known to
    // the table are absent from newDays, so a later batch on the same day does not count the
    // player again.
    error = InsertRows(sql, "INSERT INTO device_days (device_key, day)", rows,
                       "ON CONFLICT (device_key, day) DO NOTHING RETURNING device_key, day", &newDays);
    if (!error.empty()) return error;
    for (const auto& row : newDays) CountDeviceDay(placed.at(row[0]), TextInt(row[1]), 1, totals);
    rows.clear();
    for (const auto& [key, device] : devices)
        for (int64_t level : device.levels) rows.push_back({key, level});
    SqlRows newLevels;
    // The level alone is enough here: each returned row stands for one device that had not played
    // it before.
    error = InsertRows(sql, "INSERT INTO device_levels (device_key, level)", rows,
                       "ON CONFLICT (device_key, level) DO NOTHING RETURNING level", &newLevels);
    if (!error.empty()) return error;
    for (const auto& row : newLevels) totals.levels[TextInt(row[0])].players += 1;
    error = AddWindows(sql, windows, placed, totals);
    if (!error.empty()) return error;
    return WriteTotals(sql, totals);
}

std::string ReportSummary::Remove(const std::string& deviceKey, const TimeZone& zone, SqlRunner& sql) {
    SqlRows rows;
    std::string error = sql.Run(
        "SELECT sample, install_day, version, country, installer, sessions, ads, revenue FROM devices WHERE device_key = $1",
        {deviceKey}, &rows);
    // A device without a stored row returns "" here, as there is nothing to take out.
    if (!error.empty() || rows.empty()) return error;
    const auto& d = rows[0];
    Placed device{d[0], TextInt(d[1]), Segment{d[2], d[3], d[4], d[0]}};
    Totals totals;
    // Its whole part of the sample's sums: one player and its totals, squares included.
    double sessions = TextReal(d[5]), ads = TextReal(d[6]), revenue = TextReal(d[7]);
    SampleDelta& sample = totals.samples[device.sample];
    // The sums of squares lose the square of the device's whole total: a device with 5 sessions
    // takes 5 from sessions and 25 from sessionsSq.
    sample.players = -1;
    sample.sessions = -sessions, sample.sessionsSq = -sessions * sessions;
    sample.ads = -ads, sample.adsSq = -ads * ads;
    sample.revenue = -revenue, sample.revenueSq = -SaturatedTotal(revenue * revenue);

    SqlRows reports;
    // The reports must still be in their table at this point, so the caller deletes them after
    // this call, not before.
    error = sql.Run("SELECT body, received_ms, query FROM reports WHERE device_key = $1", {deviceKey}, &reports);
    if (!error.empty()) return error;
    for (const auto& r : reports) {
        // `zone` has to be the one the reports were counted in; another could put a report on a
        // different day and subtract it from the wrong rows.
        ReportFacts facts = ReportFacts::Of(r[0], deviceKey, TextInt(r[1]), r[2], zone);
        WindowDelta ignored[3];
        CountReport(facts, device, -1, totals, ignored);
    }
    rows.clear();
    error = sql.Run("SELECT day FROM device_days WHERE device_key = $1", {deviceKey}, &rows);
    if (!error.empty()) return error;
    // Players are taken out by the stored device_days rows, one per day, not by report, mirroring
    // how Add counted them.
    for (const auto& row : rows) CountDeviceDay(device, TextInt(row[0]), -1, totals);
    rows.clear();
    error = sql.Run("SELECT level FROM device_levels WHERE device_key = $1", {deviceKey}, &rows);
    if (!error.empty()) return error;
    for (const auto& row : rows) totals.levels[TextInt(row[0])].players -= 1;
    rows.clear();
    error = sql.Run("SELECT days, ads, revenue FROM device_windows WHERE device_key = $1", {deviceKey}, &rows);
    if (!error.empty()) return error;
    // The stored window totals are the state before and zero the state after, which removes both
    // the sums and the squares.
    for (const auto& row : rows) CountWindow(device, TextInt(row[0]), {TextReal(row[1]), TextReal(row[2])}, {0, 0}, totals);
    error = WriteTotals(sql, totals);
    if (!error.empty()) return error;

    // Rows that only this device made go, as if it had never reported.
    for (const char* table : {"devices", "device_days", "device_levels", "device_windows"}) {
        // Deleted only now, because the queries above read these tables to learn what to subtract.
        error = sql.Run(std::string("DELETE FROM ") + table + " WHERE device_key = $1", {deviceKey}, nullptr);
        if (!error.empty()) return error;
    }
    // Clears rows left with nothing in them. The order matters: day_ads looks at the days left in
    // day_totals, and window_totals, which has no player count of its own, looks for an age 0 row
    // left in cohorts, so those two must be pruned first.
    for (const char* emptied :
         {"DELETE FROM level_totals WHERE players = 0", "DELETE FROM day_totals WHERE sessions = 0 AND players = 0",
          "DELETE FROM day_ads WHERE day NOT IN (SELECT day FROM day_totals)", "DELETE FROM cohorts WHERE players = 0",
          "DELETE FROM sample_totals WHERE players = 0",
          "DELETE FROM window_totals WHERE NOT EXISTS (SELECT 1 FROM cohorts WHERE cohorts.install_day = window_totals.install_day"
          " AND cohorts.sample = window_totals.sample AND cohorts.age = 0)",
          "DELETE FROM segment_days WHERE sessions = 0 AND players = 0", "DELETE FROM segment_ads WHERE impressions = 0",
          "DELETE FROM segment_cohorts WHERE players = 0"}) {
        error = sql.Run(emptied, {}, nullptr);
        if (!error.empty()) return error;
    }
    return "";
}

std::string ReportSummary::Clear(SqlRunner& sql) {
    // The reports table is not in the list, as Rebuild reads from it. A table added to the summary
    // belongs here too, or a rebuild would count on top of its old figures.
    for (const char* table : {"devices", "device_days", "device_levels", "level_totals", "day_totals", "day_ads", "cohorts",
                              "sample_totals", "device_windows", "window_totals", "segment_days", "segment_ads",
                              "segment_cohorts"}) {
        std::string error = sql.Run(std::string("DELETE FROM ") + table, {}, nullptr);
        if (!error.empty()) return error;
    }
    return "";
}

// Adds to whatever the tables already hold, so they must be empty beforehand or reports are
// counted twice.
std::string ReportSummary::Rebuild(SqlRunner& sql, const TimeZone& zone) {
    // In slices, so that a large store is not held in memory at once.
    int64_t after = 0;
    // Each slice resumes after the last id of the one before, which needs the ORDER BY and ids
    // above 0. An empty slice ends the loop, so 2500 reports take four queries: 1000, 1000, 500
    // and none.
    for (;;) {
        SqlRows rows;
        std::string error = sql.Run(
            "SELECT id, device_key, received_ms, body, query FROM reports WHERE id > $1 ORDER BY id LIMIT 1000", {after}, &rows);
        if (!error.empty()) return error;
        if (rows.empty()) return "";
        std::vector<ReportFacts> facts;
        for (const auto& row : rows) facts.push_back(ReportFacts::Of(row[3], row[1], TextInt(row[2]), row[4], zone));
        // A device whose reports span several slices is handled as in separate batches: the upsert
        // adds to its row, and known days and levels are not counted again.
        error = Add(facts, sql);
        if (!error.empty()) return error;
        after = TextInt(rows.back()[0]);
    }
}

}  // namespace devserver
