#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace devserver {

class ReportStore;

/// Session reports of made-up players, for trying the dashboard and measuring it on a full store:
/// players install over `days` days (the last one today), come back less and less, play levels
/// they win more or less often, see ads and earn revenue, each in one of three A/B samples (the
/// second retains a little better). The same seed gives the same reports.
struct SyntheticPlayers {
    int64_t reports = 10000;
    int days = 40;
    uint64_t seed = 1;

    /// Adds the reports to `store` in batches, oldest first, each with its day of arrival;
    /// `progress` hears the count so far. Answers "" or why it stopped.
    std::string Fill(ReportStore& store, const std::function<void(int64_t)>& progress = {}) const;
};

}  // namespace devserver
