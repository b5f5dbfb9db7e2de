/*
 * Groups A/B samples by the version before the first dash of their names, checks how evenly
 * players fell across each group, and compares each sample with the group's control. Of does the
 * grouping and leaves the statistics to Intervals; Json only lays out the result. The control goes
 * first into the comparisons, so a positive difference means the sample is higher. A broken split
 * is flagged, but its comparisons are still computed and written.
 */
#include "apps/devserver/analyses/Experiment.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

namespace devserver {
namespace {

using nlohmann::ordered_json;

// Small groups are allowed but not empty ones: without a player on either side a share has no
// denominator, and the difference stays unset.
Experiment::Metric ShareMetric(const std::string& name, const Analyses::Estimate& control, const Analyses::Estimate& sample) {
    Experiment::Metric metric{name, control.value, sample.value, control.of, sample.of, std::nullopt};
    if (control.of > 0 && sample.of > 0) metric.difference = Intervals::Shares(control.hits, control.of, sample.hits, sample.of);
    return metric;
}

// No guard is needed here, since Means itself returns nothing when either side has fewer than
// kMinPlayers.
Experiment::Metric MeanMetric(const std::string& name, const Analyses::Estimate& control, const Analyses::Estimate& sample) {
    Experiment::Metric metric{name, control.value, sample.value, control.of, sample.of, std::nullopt};
    metric.difference =
        Intervals::Means(control.value, control.variance, control.of, sample.value, sample.variance, sample.of);
    return metric;
}

// JSON has no infinity or NaN; null takes their place.
ordered_json FiniteOrNull(double value) { return std::isfinite(value) ? ordered_json(value) : ordered_json(); }

ordered_json IntervalJson(const Intervals::Range& range) { return {FiniteOrNull(range.low), FiniteOrNull(range.high)}; }

}  // namespace

std::vector<Experiment> Experiment::Of(const std::vector<Analyses::Sample>& samples) {
    std::map<std::string, std::vector<const Analyses::Sample*>> byVersion;
    for (const Analyses::Sample& sample : samples) {
        size_t dash = sample.name.find('-');
        // The first dash decides: "2-fast-b" belongs to version "2", while "fast" and "-fast" are
        // left out.
        if (dash == std::string::npos || dash == 0) continue;
        byVersion[sample.name.substr(0, dash)].push_back(&sample);
    }
    std::vector<Experiment> experiments;
    for (auto& [version, members] : byVersion) {
        Experiment experiment;
        experiment.version = version;
        experiment.control = version + "-control";
        const Analyses::Sample* control = nullptr;
        for (const Analyses::Sample* sample : members)
            if (sample->name == experiment.control) control = sample;
        // A control alone has nothing to be compared with. Requiring two members also keeps the
        // split test's degrees of freedom at 1 or more.
        if (!control || members.size() < 2) continue;
        experiment.samples.push_back(control->name);
        experiment.players.push_back(control->players);
        // samples and players grow together, so one index serves both; the comparisons follow in
        // the same order, without the control.
        for (const Analyses::Sample* sample : members)
            if (sample != control) experiment.samples.push_back(sample->name), experiment.players.push_back(sample->players);

        // The split: equal shares are what the game draws.
        int64_t total = 0;
        for (int64_t count : experiment.players) total += count;
        double expected = static_cast<double>(total) / static_cast<double>(experiment.players.size());
        // Counts of 520 and 480 against an expected 500 give 400 / 500 twice, so 1.6 with 1 degree
        // of freedom and p about 0.21, which passes. 600 and 400 give 40, with p far below 0.001:
        // broken. With no players at all the statistic stays 0 and p is 1.
        for (int64_t count : experiment.players)
            if (expected > 0) experiment.splitChiSquare += (static_cast<double>(count) - expected) * (static_cast<double>(count) - expected) / expected;
        experiment.splitP = Intervals::ChiSquareSurvival(experiment.splitChiSquare, static_cast<double>(experiment.players.size() - 1));
        experiment.splitBroken = experiment.splitP < kSplitAlarm;

        for (const Analyses::Sample* sample : members) {
            if (sample == control) continue;
            Comparison comparison{sample->name, {}};
            for (size_t k = 0; k < Analyses::kReturnDays.size(); ++k)
                comparison.metrics.push_back(ShareMetric("retention_day" + std::to_string(Analyses::kReturnDays[k]),
                                                         control->retention[k], sample->retention[k]));
            // Windows compare per-player means, not shares, so their spread comes from the
            // variance kept in each Estimate.
            for (size_t w = 0; w < Analyses::kWindows.size(); ++w) {
                std::string days = std::to_string(Analyses::kWindows[w]);
                comparison.metrics.push_back(MeanMetric("ads_day" + days, control->windows[w].ads, sample->windows[w].ads));
                comparison.metrics.push_back(
                    MeanMetric("revenue_day" + days, control->windows[w].revenue, sample->windows[w].revenue));
            }
            experiment.comparisons.push_back(std::move(comparison));
        }
        experiments.push_back(std::move(experiment));
    }
    return experiments;
}

std::string Experiment::Json(const std::vector<Experiment>& experiments) {
    ordered_json all = ordered_json::array();
    for (const Experiment& e : experiments) {
        ordered_json split = ordered_json::array();
        for (size_t i = 0; i < e.samples.size(); ++i)
            split.push_back({{"sample", e.samples[i]}, {"players", e.players[i]}, {"intended_share", 1.0 / static_cast<double>(e.samples.size())}});
        ordered_json comparisons = ordered_json::array();
        for (const Comparison& c : e.comparisons) {
            ordered_json metrics = ordered_json::array();
            for (const Metric& m : c.metrics) {
                ordered_json row = {{"metric", m.name}, {"control", FiniteOrNull(m.control)}, {"sample", FiniteOrNull(m.sample)},
                                    {"control_players", m.controlPlayers}, {"sample_players", m.samplePlayers}};
                // Readers of the JSON must check too_few first: such a row has no difference,
                // interval or p keys at all, whereas a missing lift is written as null.
                if (!m.difference) {
                    row["too_few"] = true;
                } else {
                    const Intervals::Difference& d = *m.difference;
                    row["difference"] = FiniteOrNull(d.value);
                    row["interval"] = IntervalJson(d.interval);
                    row["p"] = FiniteOrNull(d.p);
                    row["always_valid_interval"] = IntervalJson(d.sequential);
                    row["always_valid_p"] = FiniteOrNull(d.sequentialP);
                    // The lift is unset when the control's figure is 0, since nothing can be
                    // divided by it.
                    row["lift"] = d.lift ? FiniteOrNull(*d.lift) : ordered_json();
                    row["lift_interval"] = d.lift ? IntervalJson(d.liftInterval) : ordered_json();
                }
                metrics.push_back(row);
            }
            comparisons.push_back({{"sample", c.sample}, {"metrics", metrics}});
        }
        all.push_back({{"version", e.version}, {"control", e.control}, {"split", split},
                       {"split_chi_square", FiniteOrNull(e.splitChiSquare)}, {"split_p", FiniteOrNull(e.splitP)},
                       {"split_broken", e.splitBroken}, {"comparisons", comparisons}});
    }
    // The replace handler writes invalid UTF-8 in a sample name as U+FFFD; the default handler
    // would throw.
    return all.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace devserver
