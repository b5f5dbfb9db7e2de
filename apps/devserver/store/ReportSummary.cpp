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

constexpr double kLargestTotal = std::numeric_limits<double>::max();
// Parameters per statement: SQLite takes 32766 by default, PostgreSQL 65535.
constexpr size_t kMaxParams = 30000;

double SaturatedTotal(double sum) { return std::isnan(sum) ? 0 : std::clamp(sum, -kLargestTotal, kLargestTotal); }

struct DeviceDelta {
    std::string sample, version, country, installer;
    int64_t firstDay = 0, topLevel = 0, bestWon = 0, sessions = 0, ads = 0;
    double revenue = 0;
    std::set<int64_t> days, levels;
};

struct Counts {
    int64_t a = 0, b = 0, c = 0;
};

struct DayCounts {
    int64_t players = 0, sessions = 0, games = 0, wins = 0, losses = 0, arrivalDated = 0;
};

struct SampleDelta {
    int64_t players = 0;
    double sessions = 0, sessionsSq = 0, ads = 0, adsSq = 0, revenue = 0, revenueSq = 0;
};

using SqlRow = std::vector<SqlValue>;

// INSERT `head` VALUES (…), (…) `tail`, as many statements as the parameter limit asks; the
// answers' rows are gathered into `answer` when given.
std::string InsertRows(SqlRunner& sql, const std::string& head, const std::vector<SqlRow>& rows, const std::string& tail,
                       SqlRows* answer = nullptr) {
    if (rows.empty()) return "";
    size_t columns = rows.front().size();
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
                text += (c ? ",$" : "$") + std::to_string(params.size());
            }
            text += ")";
        }
        SqlRows got;
        std::string error = sql.Run(text + " " + tail, params, answer ? &got : nullptr);
        if (!error.empty()) return error;
        if (answer) answer->insert(answer->end(), got.begin(), got.end());
    }
    return "";
}

int64_t TextInt(const std::string& text) { return text.empty() ? 0 : std::stoll(text); }
double TextReal(const std::string& text) { return text.empty() ? 0 : std::strtod(text.c_str(), nullptr); }

}  // namespace

std::string ReportSummary::SaturatedSum(const std::string& a, const std::string& b) {
    const std::string max = "1.7976931348623157e308";
    return "CASE WHEN " + b + " >= 0 THEN CASE WHEN " + a + " > " + max + " - " + b + " THEN " + max + " ELSE " + a +
           " + " + b + " END ELSE CASE WHEN " + a + " < -" + max + " - " + b + " THEN -" + max + " ELSE " + a + " + " +
           b + " END END";
}

namespace {

// Who a device's figures count for in the filtered tables: its segment at install.
using Segment = std::tuple<std::string, std::string, std::string, std::string>;  // version, country, installer, sample

struct Placed {
    std::string sample;
    int64_t installDay = 0;
    Segment segment;
};

struct SegmentDay {
    int64_t installs = 0, players = 0, sessions = 0, games = 0, wins = 0, losses = 0;
};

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

struct WindowSums {
    double ads = 0, adsSq = 0, revenue = 0, revenueSq = 0;
};

std::string UpsertDevices(SqlRunner& sql, const std::map<std::string, DeviceDelta>& devices, std::map<std::string, Placed>& placed,
                          std::map<std::string, SampleDelta>& samples) {
    bool sqlite = sql.dialect() == StoreSchema::Dialect::Sqlite;
    std::string greatest = sqlite ? "max" : "GREATEST";
    std::vector<SqlRow> rows;
    for (const auto& [key, device] : devices)
        rows.push_back({key, device.sample, device.firstDay, device.topLevel, device.bestWon, device.sessions, device.ads,
                        device.revenue, device.version, device.country, device.installer});
    SqlRows stored;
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
        const DeviceDelta& delta = devices.at(row[0]);
        placed[row[0]] = {row[1], TextInt(row[2]), Segment{row[6], row[7], row[8], row[1]}};
        SampleDelta& sample = samples[row[1]];
        double sessions = TextReal(row[3]), ads = TextReal(row[4]), revenue = TextReal(row[5]);
        double oldSessions = sessions - static_cast<double>(delta.sessions), oldAds = ads - static_cast<double>(delta.ads);
        double oldRevenue = SaturatedTotal(revenue - delta.revenue);
        if (oldSessions <= 0) sample.players += 1, oldSessions = 0, oldAds = 0, oldRevenue = 0;
        sample.sessions += static_cast<double>(delta.sessions);
        sample.sessionsSq = SaturatedTotal(sample.sessionsSq + sessions * sessions - oldSessions * oldSessions);
        sample.ads += static_cast<double>(delta.ads);
        sample.adsSq = SaturatedTotal(sample.adsSq + ads * ads - oldAds * oldAds);
        sample.revenue = SaturatedTotal(sample.revenue + delta.revenue);
        sample.revenueSq =
            SaturatedTotal(sample.revenueSq + SaturatedTotal(revenue * revenue) - SaturatedTotal(oldRevenue * oldRevenue));
    }
    return "";
}

// The windows' per-device totals, then their sums and sums of squares per install day and sample.
std::string AddWindows(SqlRunner& sql, const std::map<std::pair<std::string, int64_t>, WindowDelta>& windows,
                       const std::map<std::string, Placed>& placed) {
    std::vector<SqlRow> rows;
    for (const auto& [key, delta] : windows) rows.push_back({key.first, key.second, delta.ads, delta.revenue});
    SqlRows stored;
    std::string error = InsertRows(sql, "INSERT INTO device_windows (device_key, days, ads, revenue)", rows,
                                   "ON CONFLICT (device_key, days) DO UPDATE SET ads = device_windows.ads + EXCLUDED.ads,"
                                   " revenue = " + ReportSummary::SaturatedSum("device_windows.revenue", "EXCLUDED.revenue") +
                                       " RETURNING device_key, days, ads, revenue",
                                   &stored);
    if (!error.empty()) return error;
    std::map<std::tuple<int64_t, std::string, int64_t>, WindowSums> sums;
    for (const auto& row : stored) {
        int64_t days = TextInt(row[1]);
        const WindowDelta& delta = windows.at({row[0], days});
        const Placed& device = placed.at(row[0]);
        double ads = TextReal(row[2]), revenue = TextReal(row[3]);
        double oldAds = ads - static_cast<double>(delta.ads), oldRevenue = SaturatedTotal(revenue - delta.revenue);
        WindowSums& sum = sums[{device.installDay, device.sample, days}];
        sum.ads += static_cast<double>(delta.ads);
        sum.adsSq = SaturatedTotal(sum.adsSq + ads * ads - oldAds * oldAds);
        sum.revenue = SaturatedTotal(sum.revenue + delta.revenue);
        sum.revenueSq = SaturatedTotal(sum.revenueSq + SaturatedTotal(revenue * revenue) - SaturatedTotal(oldRevenue * oldRevenue));
    }
    rows.clear();
    for (const auto& [key, sum] : sums)
        rows.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), sum.ads, sum.adsSq, sum.revenue, sum.revenueSq});
    std::string updates;
    for (const char* column : {"ads", "ads_sq", "revenue", "revenue_sq"})
        updates += std::string(updates.empty() ? "" : ", ") + column + " = " +
                   ReportSummary::SaturatedSum(std::string("window_totals.") + column, std::string("EXCLUDED.") + column);
    return InsertRows(sql, "INSERT INTO window_totals (install_day, sample, days, ads, ads_sq, revenue, revenue_sq)", rows,
                      "ON CONFLICT (install_day, sample, days) DO UPDATE SET " + updates);
}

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

}  // namespace

std::string ReportSummary::Add(const std::vector<ReportFacts>& given, SqlRunner& sql) {
    if (given.empty()) return "";
    std::vector<ReportFacts> reports = given;
    // Devices first: their stored sample and install day place the reports' days below.
    std::map<std::string, DeviceDelta> devices;
    for (const ReportFacts& report : reports) {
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
    std::map<std::string, SampleDelta> samples;
    std::string error = UpsertDevices(sql, devices, placed, samples);
    if (!error.empty()) return error;

    std::map<int64_t, Counts> levels;  // attempts, wins, losses
    std::map<int64_t, DayCounts> days;
    std::map<std::pair<int64_t, std::string>, ReportFacts::Format> dayAds;
    std::map<std::pair<std::string, int64_t>, WindowDelta> windows;
    std::map<std::pair<int64_t, Segment>, SegmentDay> segmentDays;
    std::map<std::tuple<int64_t, int64_t, Segment>, SegmentCohort> segmentCohorts;  // install day, age
    std::map<std::tuple<int64_t, Segment, std::string, std::string>, NetworkTotals> segmentAds;  // day, format, network
    for (ReportFacts& report : reports) {
        const Placed& device = placed.at(report.deviceKey);
        // A report made before its device's install (as the store knows it) is a clock to doubt.
        if (report.day < device.installDay) {
            report.day = std::max(report.arrivalDay, device.installDay);
            report.datedByArrival = true;
        }
        DeviceDelta& delta = devices[report.deviceKey];
        delta.days.insert(report.day);
        DayCounts& day = days[report.day];
        day.sessions += 1;
        day.arrivalDated += report.datedByArrival;
        for (const ReportFacts::Game& game : report.games) {
            delta.levels.insert(game.level);
            Counts& level = levels[game.level];
            level.a += 1, level.b += game.won, level.c += game.lost;
            day.games += 1, day.wins += game.won, day.losses += game.lost;
        }
        for (size_t f = 0; f < ReportFacts::kFormats.size(); ++f) {
            ReportFacts::Format& total = dayAds[{report.day, ReportFacts::kFormats[f]}];
            const ReportFacts::Format& format = report.formats[f];
            total.shown += format.shown, total.clicks += format.clicks, total.impressions += format.impressions;
            total.revenue = SaturatedTotal(total.revenue + format.revenue);
        }
        int64_t age = report.day - device.installDay;
        SegmentDay& segment = segmentDays[{report.day, device.segment}];
        segment.sessions += 1;
        for (const ReportFacts::Game& game : report.games) segment.games += 1, segment.wins += game.won, segment.losses += game.lost;
        SegmentCohort& cohort = segmentCohorts[{device.installDay, age, device.segment}];
        cohort.revenue = SaturatedTotal(cohort.revenue + report.revenue());
        for (const ReportFacts::NetworkAds& ads : report.networks) {
            NetworkTotals& totals = segmentAds[{report.day, device.segment, ReportFacts::kFormats[ads.format], ads.network}];
            totals.impressions += ads.impressions;
            totals.revenue = SaturatedTotal(totals.revenue + ads.revenue);
        }
        for (int window : kWindows) {
            if (age >= window) continue;
            WindowDelta& sum = windows[{report.deviceKey, window}];
            sum.ads += report.fullscreenAds;
            sum.revenue = SaturatedTotal(sum.revenue + report.revenue());
        }
    }

    // Days and levels seen for the first time by their device.
    std::vector<SqlRow> rows;
    for (const auto& [key, device] : devices)
        for (int64_t day : device.days) rows.push_back({key, day});
    SqlRows newDays;
    error = InsertRows(sql, "INSERT INTO device_days (device_key, day)", rows,
                       "ON CONFLICT (device_key, day) DO NOTHING RETURNING device_key, day", &newDays);
    if (!error.empty()) return error;
    std::map<std::tuple<int64_t, std::string, int64_t>, int64_t> cohorts;
    for (const auto& row : newDays) {
        const Placed& device = placed[row[0]];
        int64_t day = TextInt(row[1]), age = day - device.installDay;
        days[day].players += 1;
        SegmentDay& segment = segmentDays[{day, device.segment}];
        segment.players += 1;
        segment.installs += age == 0;
        if (age >= 0) cohorts[{device.installDay, device.sample, age}] += 1;
        if (age >= 0) segmentCohorts[{device.installDay, age, device.segment}].players += 1;
    }
    rows.clear();
    for (const auto& [key, device] : devices)
        for (int64_t level : device.levels) rows.push_back({key, level});
    SqlRows newLevels;
    error = InsertRows(sql, "INSERT INTO device_levels (device_key, level)", rows,
                       "ON CONFLICT (device_key, level) DO NOTHING RETURNING level", &newLevels);
    if (!error.empty()) return error;
    std::map<int64_t, int64_t> reached;
    for (const auto& row : newLevels) reached[TextInt(row[0])] += 1;

    rows.clear();
    for (const auto& [level, counts] : levels) rows.push_back({level, reached[level], counts.a, counts.b, counts.c});
    error = InsertRows(sql, "INSERT INTO level_totals (level, players, attempts, wins, losses)", rows,
                       "ON CONFLICT (level) DO UPDATE SET players = level_totals.players + EXCLUDED.players,"
                       " attempts = level_totals.attempts + EXCLUDED.attempts, wins = level_totals.wins + EXCLUDED.wins,"
                       " losses = level_totals.losses + EXCLUDED.losses");
    if (!error.empty()) return error;
    rows.clear();
    for (const auto& [day, counts] : days)
        rows.push_back({day, counts.players, counts.sessions, counts.games, counts.wins, counts.losses, counts.arrivalDated});
    error = InsertRows(sql, "INSERT INTO day_totals (day, players, sessions, games, wins, losses, arrival_dated)", rows,
                       "ON CONFLICT (day) DO UPDATE SET players = day_totals.players + EXCLUDED.players,"
                       " sessions = day_totals.sessions + EXCLUDED.sessions,"
                       " games = day_totals.games + EXCLUDED.games, wins = day_totals.wins + EXCLUDED.wins,"
                       " losses = day_totals.losses + EXCLUDED.losses,"
                       " arrival_dated = day_totals.arrival_dated + EXCLUDED.arrival_dated");
    if (!error.empty()) return error;
    rows.clear();
    for (const auto& [key, format] : dayAds)
        rows.push_back({key.first, key.second, format.shown, format.clicks, format.impressions, format.revenue});
    error = InsertRows(sql, "INSERT INTO day_ads (day, format, shown, clicks, impressions, revenue)", rows,
                       "ON CONFLICT (day, format) DO UPDATE SET shown = day_ads.shown + EXCLUDED.shown,"
                       " clicks = day_ads.clicks + EXCLUDED.clicks, impressions = day_ads.impressions + EXCLUDED.impressions,"
                       " revenue = " + SaturatedSum("day_ads.revenue", "EXCLUDED.revenue"));
    if (!error.empty()) return error;
    rows.clear();
    for (const auto& [key, players] : cohorts) rows.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), players});
    error = InsertRows(sql, "INSERT INTO cohorts (install_day, sample, age, players)", rows,
                       "ON CONFLICT (install_day, sample, age) DO UPDATE SET players = cohorts.players + EXCLUDED.players");
    if (!error.empty()) return error;
    error = AddWindows(sql, windows, placed);
    if (!error.empty()) return error;
    error = AddSegments(sql, segmentDays, segmentCohorts, segmentAds);
    if (!error.empty()) return error;
    rows.clear();
    for (const auto& [name, s] : samples)
        rows.push_back({name, s.players, s.sessions, s.sessionsSq, s.ads, s.adsSq, s.revenue, s.revenueSq});
    std::string sums;
    for (const char* column : {"sessions", "sessions_sq", "ads", "ads_sq", "revenue", "revenue_sq"})
        sums += std::string(", ") + column + " = " +
                SaturatedSum(std::string("sample_totals.") + column, std::string("EXCLUDED.") + column);
    return InsertRows(sql,
                      "INSERT INTO sample_totals (sample, players, sessions, sessions_sq, ads, ads_sq, revenue, revenue_sq)",
                      rows, "ON CONFLICT (sample) DO UPDATE SET players = sample_totals.players + EXCLUDED.players" + sums);
}

std::string ReportSummary::Clear(SqlRunner& sql) {
    for (const char* table : {"devices", "device_days", "device_levels", "level_totals", "day_totals", "day_ads", "cohorts",
                              "sample_totals", "device_windows", "window_totals", "segment_days", "segment_ads",
                              "segment_cohorts"}) {
        std::string error = sql.Run(std::string("DELETE FROM ") + table, {}, nullptr);
        if (!error.empty()) return error;
    }
    return "";
}

std::string ReportSummary::Rebuild(SqlRunner& sql, const TimeZone& zone) {
    // In slices, so that a large store is not held in memory at once.
    int64_t after = 0;
    for (;;) {
        SqlRows rows;
        std::string error = sql.Run(
            "SELECT id, device_key, received_ms, body, query FROM reports WHERE id > $1 ORDER BY id LIMIT 1000", {after}, &rows);
        if (!error.empty()) return error;
        if (rows.empty()) return "";
        std::vector<ReportFacts> facts;
        for (const auto& row : rows) facts.push_back(ReportFacts::Of(row[3], row[1], TextInt(row[2]), row[4], zone));
        error = Add(facts, sql);
        if (!error.empty()) return error;
        after = TextInt(rows.back()[0]);
    }
}

}  // namespace devserver
