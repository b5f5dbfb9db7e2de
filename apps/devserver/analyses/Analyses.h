#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

class ReportStore;
class SqlRunner;

/// The figures a publisher decides by, read from the summary tables (ReportSummary): the level
/// funnel, retention by install day, the A/B samples side by side with 95 % confidence intervals,
/// and sessions, games, ads and revenue per day. Days are UTC days since 1970-01-01.
struct Analyses {
    /// The return days of retention: day 1, day 7, day 30 after installing.
    static constexpr std::array<int, 3> kReturnDays{1, 7, 30};

    struct Level {
        int64_t level = 0, players = 0, attempts = 0, wins = 0, losses = 0;
        int64_t stops = 0;  ///< players for whom this is the highest level reached
    };
    struct Cohort {
        int64_t installDay = 0, players = 0;
        std::array<int64_t, 3> returned{};  ///< players who reported on each return day
        std::array<bool, 3> due{};          ///< whether that day has come for this cohort
    };
    /// A share or a mean with its 95 % confidence interval.
    struct Estimate {
        double value = 0, low = 0, high = 0;
        int64_t of = 0;  ///< players it stands on
    };
    struct Sample {
        std::string name;
        int64_t players = 0;
        std::array<Estimate, 3> retention{};
        Estimate sessions, ads, revenue;  ///< per player
    };
    struct Day {
        int64_t day = 0, sessions = 0, games = 0, wins = 0, losses = 0;
    };
    struct DayAds {
        int64_t day = 0;
        std::string format;
        int64_t shown = 0, clicks = 0, impressions = 0;
        double revenue = 0;
    };

    int64_t today = 0;
    std::vector<Level> levels;    ///< by level
    std::vector<Cohort> cohorts;  ///< by install day
    std::vector<Sample> samples;  ///< by name
    std::vector<Day> days;        ///< by day
    std::vector<DayAds> dayAds;   ///< by day, then format

    /// Reads the figures; `error` says why when they cannot be read.
    static Analyses Read(SqlRunner& sql, int64_t today, std::string& error);
    /// The figures of `store` as they stand today; `error` says why when they cannot be read.
    static Analyses ReadFrom(ReportStore& store, std::string& error);
    /// The same figures as JSON text.
    std::string Json() const;

    /// A share `hits` of `n` with its Wilson interval.
    static Estimate Share(int64_t hits, int64_t n);
    /// A mean from the sum and the sum of squares of `n` values, with its normal interval.
    static Estimate Mean(double sum, double squares, int64_t n);
};

}  // namespace devserver
