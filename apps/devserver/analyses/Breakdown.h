#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace devserver {

class ReportStore;
class SqlRunner;

/// The figures a publisher reads day by day, for the players and dates they choose: daily totals,
/// revenue and eCPM per format and ad network, the retention triangle and revenue per player by
/// days since install (the lifetime-value curve), and the configuration's changes. Read from the
/// segment tables (ReportSummary), so a filter costs what the segments of its days cost, however
/// many reports there are. A player counts in the version, country, installer and sample they
/// installed with; the ad network narrows the ad figures only.
struct Breakdown {
    /// Days of the triangle and the curve: day 0 to day 30 after installing.
    static constexpr int kLastAge = 30;

    struct Filter {
        int64_t fromDay = INT64_MIN, toDay = INT64_MAX;  ///< both included
        std::string version, country, installer, sample, network;  ///< "": any
        bool all = true;  ///< no dimension filtered (version … network)
    };
    struct Day {
        int64_t day = 0, installs = 0, players = 0, sessions = 0, games = 0, wins = 0, losses = 0;
        std::array<double, 3> revenue{};      ///< per format (ReportFacts::kFormats)
        std::array<int64_t, 3> impressions{};
    };
    struct Network {
        std::string format, network;
        int64_t impressions = 0;
        double revenue = 0;
    };
    struct Cohort {
        int64_t installDay = 0, players = 0;
        std::array<int64_t, kLastAge + 1> returned{};  ///< players back on day k (k = 0: the cohort)
        std::array<double, kLastAge + 1> revenue{};    ///< revenue made on day k
    };
    struct Change {
        int64_t atMs = 0;
        std::string name, value;
    };
    /// The values each filter may take, as found in the store.
    struct Choices {
        std::vector<std::string> versions, countries, installers, samples, networks;
    };

    Filter filter;
    int64_t today = 0;
    std::vector<Day> days;          ///< by day
    std::vector<Network> networks;  ///< by format, then network: over the whole range
    std::vector<Cohort> cohorts;    ///< by install day
    /// Revenue per player by day since install: the players of the cohorts whose day k is over.
    std::vector<double> lifetimeValue;
    std::vector<int64_t> lifetimePlayers;  ///< the players each point of it stands on
    std::vector<Change> changes;    ///< oldest first
    Choices choices;

    /// The filter a dashboard address asks for (from=YYYY-MM-DD, to=, version=, country=,
    /// installer=, sample=, network=); unknown fields are left out, a bad date is none.
    static Filter FilterOf(const std::vector<std::pair<std::string, std::string>>& query);
    /// `filter`'s figures of the store; `error` says why when they cannot be read.
    static Breakdown ReadFrom(ReportStore& store, const Filter& filter, std::string& error);
    static Breakdown Read(SqlRunner& sql, const Filter& filter, int64_t today, std::string& error);
    /// "YYYY-MM-DD" of a day number, and back (none: INT64_MIN).
    static std::string DayText(int64_t day);
    static int64_t DayFromText(const std::string& text);
};

}  // namespace devserver
