#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace devserver {

/// The plausible range of each figure of a session report that a well-typed report could still
/// hold wrongly (a revenue of 1e300, a level of −5): one figure out of its range would corrupt
/// the sums it enters for good, so the report is refused, naming the member. Checked after
/// ReportCheck, on a report of the right members and types.
struct ReportRanges {
    static constexpr double kMaxAdRevenue = 10;  ///< USD, one impression
    static constexpr int64_t kMaxLevel = 100000;
    static constexpr int64_t kMaxCount = 1000000;        ///< games, wins, ads and other counters of one session
    static constexpr int64_t kMaxMilliseconds = 604800000;  ///< a week: times of one session
    static constexpr double kMaxScore = 1e9;

    /// "" when every figure of `report` is in its range, else the first one that is not
    /// ("session.games[0].level must be from 1 to 100000").
    static std::string Problem(const nlohmann::json& report);
};

}  // namespace devserver
