/*
 * Turns a dashboard's query fields into a filter, and the filter into grouped SQL sums over the
 * segment tables. FilterOf checks and shortens the incoming text, ReadFrom obtains a reader from
 * the store, and Read runs the queries one after another over one shared row buffer and one shared
 * error. Days, networks and cohorts are gathered in maps first, because several rows feed the same
 * entry and the maps hand them back sorted. The lifetime-value curve is then computed from the
 * cohorts, not in SQL.
 */
#include "apps/devserver/analyses/Breakdown.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "apps/devserver/report/ReportFacts.h"
#include "apps/devserver/store/ReportStore.h"
#include "apps/devserver/store/SqlRunner.h"

namespace devserver {
namespace {

int64_t RowInt(const std::string& text) { return text.empty() ? 0 : std::stoll(text); }
double RowReal(const std::string& text) { return text.empty() ? 0 : std::strtod(text.c_str(), nullptr); }

// The filter as SQL: `dayColumn` within the range and each dimension asked for, its values as
// parameters (never spliced into the text).
struct Where {
    std::string text;
    std::vector<SqlValue> params;

    // The day range comes first without a leading AND, so each later condition can start with one.
    // A filter with only a version gives "day >= $1 AND day <= $2 AND version = $3".
    Where(const Breakdown::Filter& filter, const std::string& dayColumn, bool withNetwork) {
        Add(dayColumn + " >= ", filter.fromDay);
        Add(" AND " + dayColumn + " <= ", filter.toDay);
        const std::pair<const char*, const std::string*> dimensions[] = {
            {"version", &filter.version}, {"country", &filter.country}, {"installer", &filter.installer},
            {"sample", &filter.sample}, {"network", &filter.network}};
        for (const auto& [column, value] : dimensions) {
            if (value->empty() || (!withNetwork && std::string(column) == "network")) continue;
            Add(std::string(" AND ") + column + " = ", *value);
        }
    }
    // The value is stored before the text is built, so the new size of params is its 1-based
    // placeholder number.
    void Add(const std::string& condition, SqlValue value) {
        params.push_back(std::move(value));
        text += condition + "$" + std::to_string(params.size());
    }
};

// An unknown format gives the array's size, which callers must test before indexing.
size_t FormatIndex(const std::string& format) {
    for (size_t f = 0; f < ReportFacts::kFormats.size(); ++f)
        if (format == ReportFacts::kFormats[f]) return f;
    return ReportFacts::kFormats.size();
}

}  // namespace

std::string Breakdown::DayText(int64_t day) {
    std::time_t seconds = static_cast<std::time_t>(day * 86400);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

int64_t Breakdown::DayFromText(const std::string& text) {
    int year = 0, month = 0, day = 0;
    char end = 0;
    // The trailing %c must stay unread: a fourth item means text is left after the day, as in
    // "2027-1-123", which also has ten characters.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3) return INT64_MIN;
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return INT64_MIN;
    std::tm date{};
    date.tm_year = year - 1900, date.tm_mon = month - 1, date.tm_mday = day;
    std::time_t seconds = timegm(&date);
    // timegm rolls impossible dates over, here into 2027-03-02, so writing the day back shows the
    // mismatch. The same check turns away "2027- 1- 2", whose spaces sscanf accepts.
    if (DayText(seconds / 86400) != text) return INT64_MIN;  // 2027-02-30 is no day
    return seconds / 86400;
}

Breakdown::Filter Breakdown::FilterOf(const std::vector<std::pair<std::string, std::string>>& query) {
    Filter filter;
    for (const auto& [name, value] : query) {
        // Values are cut to 64 bytes, while dates are parsed from the uncut text. A repeated field
        // overwrites the earlier one, except that a bad date leaves the bound as it was.
        std::string kept = value.substr(0, 64);
        if (name == "from" && DayFromText(value) != INT64_MIN) filter.fromDay = DayFromText(value);
        else if (name == "to" && DayFromText(value) != INT64_MIN) filter.toDay = DayFromText(value);
        else if (name == "version") filter.version = kept;
        else if (name == "country") filter.country = kept;
        else if (name == "installer") filter.installer = kept;
        else if (name == "sample") filter.sample = kept;
        else if (name == "network") filter.network = kept;
    }
    filter.all = filter.version.empty() && filter.country.empty() && filter.installer.empty() && filter.sample.empty() &&
                 filter.network.empty();
    return filter;
}

Breakdown Breakdown::ReadFrom(ReportStore& store, const Filter& filter, std::string& error) {
    Breakdown figures;
    int64_t today = store.zone().Today();
    error = store.WithReader([&](SqlRunner& sql) {
        std::string failure;
        figures = Read(sql, filter, today, failure);
        return failure;
    });
    return figures;
}

Breakdown Breakdown::Read(SqlRunner& sql, const Filter& filter, int64_t today, std::string& error) {
    Breakdown figures;
    figures.filter = filter;
    figures.today = today;
    SqlRows rows;
    // After the first failure the remaining reads return false without running, so error keeps the
    // first cause and the figures gathered so far stay. error must be empty on entry, or nothing
    // is read.
    auto read = [&](const std::string& text, const std::vector<SqlValue>& params = {}) {
        rows.clear();
        if (error.empty()) error = sql.Run(text, params, &rows);
        return error.empty();
    };
    Where days(filter, "day", false);
    std::map<int64_t, Day> byDay;
    if (read("SELECT day, sum(installs), sum(players), sum(sessions), sum(games), sum(wins), sum(losses) FROM segment_days"
             " WHERE " + days.text + " GROUP BY day", days.params))
        for (const auto& r : rows)
            byDay[RowInt(r[0])] = {RowInt(r[0]), RowInt(r[1]), RowInt(r[2]), RowInt(r[3]), RowInt(r[4]), RowInt(r[5]),
                                   RowInt(r[6]), {}, {}};
    Where ads(filter, "day", true);
    std::map<std::pair<std::string, std::string>, Network> networks;
    if (read("SELECT day, format, network, sum(impressions), sum(revenue) FROM segment_ads WHERE " + ads.text +
                 " GROUP BY day, format, network",
             ads.params)) {
        for (const auto& r : rows) {
            size_t f = FormatIndex(r[1]);
            if (f >= ReportFacts::kFormats.size()) continue;
            // A day with ads but no segment_days row is created here, so its number has to be set
            // again. Rows come per network, hence the += into the format's totals.
            Day& day = byDay[RowInt(r[0])];
            day.day = RowInt(r[0]);
            day.impressions[f] += RowInt(r[3]);
            day.revenue[f] += RowReal(r[4]);
            Network& network = networks[{r[1], r[2]}];
            network.format = r[1], network.network = r[2];
            network.impressions += RowInt(r[3]);
            network.revenue += RowReal(r[4]);
        }
    }
    for (auto& [day, figuresOfDay] : byDay) figures.days.push_back(figuresOfDay);
    for (auto& [key, network] : networks) figures.networks.push_back(network);

    Where cohorts(filter, "install_day", false);
    // returned and revenue hold 31 entries, for ages 0 to 30; a higher age from the table would
    // index past them.
    cohorts.Add(" AND age <= ", int64_t{kLastAge});
    std::map<int64_t, Cohort> byInstall;
    if (read("SELECT install_day, age, sum(players), sum(revenue) FROM segment_cohorts WHERE " + cohorts.text +
                 " GROUP BY install_day, age",
             cohorts.params)) {
        for (const auto& r : rows) {
            int64_t age = RowInt(r[1]);
            Cohort& cohort = byInstall[RowInt(r[0])];
            cohort.installDay = RowInt(r[0]);
            cohort.returned[static_cast<size_t>(age)] = RowInt(r[2]);
            cohort.revenue[static_cast<size_t>(age)] = RowReal(r[3]);
            if (age == 0) cohort.players = RowInt(r[2]);
        }
    }
    for (auto& [day, cohort] : byInstall) figures.cohorts.push_back(cohort);
    // A point k of the curve stands on the cohorts whose day k is over.
    for (int k = 0; k <= kLastAge; ++k) {
        int64_t players = 0;
        double revenue = 0;
        for (const Cohort& cohort : figures.cohorts) {
            // With today 100, let cohort 98 have 10 players earning 2 and 1 on days 0 and 1, and
            // cohort 99 have 30 players earning 6 on day 0. Point 0 is 8 / 40 = 0.2; at k = 1
            // cohort 99 drops out, as 99 + 1 >= 100, and point 1 is 3 / 10 = 0.3.
            if (cohort.installDay + k >= today) continue;
            players += cohort.players;
            for (int j = 0; j <= k; ++j) revenue += cohort.revenue[static_cast<size_t>(j)];
        }
        // Cohorts only drop out as k grows, so once none is left no later point has any. Stopping
        // here also avoids a division by zero and keeps each index equal to k.
        if (players == 0) break;
        figures.lifetimeValue.push_back(revenue / static_cast<double>(players));
        figures.lifetimePlayers.push_back(players);
    }
    if (read("SELECT at_ms, name, value FROM config_changes ORDER BY at_ms"))
        for (const auto& r : rows) figures.changes.push_back({RowInt(r[0]), r[1], r[2]});
    // The choices are read without the filter, so picking one value does not empty the other
    // lists.
    const std::pair<const char*, std::vector<std::string>*> choices[] = {
        {"SELECT DISTINCT version FROM segment_days ORDER BY 1", &figures.choices.versions},
        {"SELECT DISTINCT country FROM segment_days ORDER BY 1", &figures.choices.countries},
        {"SELECT DISTINCT installer FROM segment_days ORDER BY 1", &figures.choices.installers},
        {"SELECT DISTINCT sample FROM segment_days ORDER BY 1", &figures.choices.samples},
        {"SELECT DISTINCT network FROM segment_ads ORDER BY 1", &figures.choices.networks}};
    for (const auto& [text, list] : choices)
        if (read(text))
            for (const auto& r : rows) list->push_back(r[0]);
    return figures;
}

}  // namespace devserver
