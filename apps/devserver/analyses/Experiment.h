#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apps/devserver/analyses/Analyses.h"
#include "apps/devserver/analyses/Intervals.h"

namespace devserver {

/// One version of an A/B test read as a publisher decides by it: the samples of that version
/// ("2-control", "2-fast", …), a check of their split against the intended equal shares, and
/// each sample compared with the control on retention and on per-player ads and revenue over
/// fixed windows since install.
struct Experiment {
    /// A split whose χ² p-value falls below this is broken: its comparisons are not to be trusted.
    static constexpr double kSplitAlarm = 0.001;

    struct Metric {
        std::string name;  ///< "retention_day7", "revenue_day7", …
        double control = 0, sample = 0;
        int64_t controlPlayers = 0, samplePlayers = 0;
        std::optional<Intervals::Difference> difference;  ///< none: too few players
    };
    struct Comparison {
        std::string sample;
        std::vector<Metric> metrics;
    };

    std::string version;  ///< the prefix of its sample names
    std::string control;  ///< its control sample's full name
    std::vector<std::string> samples;  ///< control first
    std::vector<int64_t> players;      ///< per sample
    double splitChiSquare = 0, splitP = 1;
    bool splitBroken = false;
    std::vector<Comparison> comparisons;  ///< each sample but the control, against it

    /// The experiments in `samples`, by version; samples without a version prefix, or without a
    /// control of their version, are in none.
    static std::vector<Experiment> Of(const std::vector<Analyses::Sample>& samples);
    /// The experiments as a JSON array text.
    static std::string Json(const std::vector<Experiment>& experiments);
};

}  // namespace devserver
