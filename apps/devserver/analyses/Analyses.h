#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

class ReportStore;
class SqlRunner;

/// The figures a publisher decides by, read from the summary tables (ReportSummary): the level
/// funnel, retention by install day, the A/B samples side by side with 95 % confidence intervals
/// and each compared with its control (Experiment), and sessions, games, ads and revenue per day.
/// Days are days since 1970-01-01 in the store's time zone.
struct Analyses {
    /// The return days of retention: day 1, day 7, day 30 after installing. A cohort's day k
    /// counts once that day is over.
    static constexpr std::array<int, 3> kReturnDays{1, 7, 30};
    /// The windows since install of the per-player ads and revenue compared across samples.
    static constexpr std::array<int, 3> kWindows{1, 7, 30};

    struct Level {
        int64_t level = 0, players = 0, attempts = 0, wins = 0, losses = 0;
        int64_t stops = 0;  ///< players for whom this is the highest level played, not won
    };
    struct Cohort {
        int64_t installDay = 0, players = 0;
        std::array<int64_t, 3> returned{};  ///< players who reported on each return day
        std::array<bool, 3> due{};          ///< whether that day has come for this cohort
    };
    /// A share or a mean with its 95 % confidence interval; a mean of too few players has none.
    struct Estimate {
        double value = 0, low = 0, high = 0;
        bool interval = false;  ///< false: too few players for one
        int64_t of = 0;         ///< players it stands on
        int64_t hits = 0;       ///< of a share: the players counted
        double variance = 0;    ///< of a mean: the per-player sample variance
    };
    /// Per-player ads and revenue over the first `days` days since install, of the players
    /// installed at least that long ago.
    struct Window {
        int days = 0;
        Estimate ads, revenue;
    };
    struct Sample {
        std::string name;
        int64_t players = 0;
        std::array<Estimate, 3> retention{};
        Estimate sessions, ads, revenue;  ///< per player, since install
        std::array<Window, 3> windows{};  ///< kWindows' order
    };
    struct Day {
        int64_t day = 0, sessions = 0, games = 0, wins = 0, losses = 0;
        int64_t players = 0;       ///< who reported that day
        int64_t arrivalDated = 0;  ///< reports dated by their arrival (their own time was off)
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
    /// A mean of values that cannot be negative, from the sum and the sum of squares of `n` of
    /// them, with its Student's t interval held at 0 or above (Intervals::Mean).
    static Estimate Mean(double sum, double squares, int64_t n);
};

}  // namespace devserver
