#pragma once

#include <cstdint>
#include <optional>

namespace devserver {

/// The statistics behind the analyses' figures: confidence intervals at 95 %, tests of a
/// difference between an A/B sample and its control, and the distributions they read.
struct Intervals {
    static constexpr double kAlpha = 0.05;  ///< 1 − the confidence level
    /// Means need at least this many players for an interval: below, the variance they are drawn
    /// from is itself a guess, and the interval is left out ("too few").
    static constexpr int64_t kMinPlayers = 5;
    /// The mixing spread of the always-valid intervals, in per-player standard deviations: they
    /// are most sensitive to effects about this size, the sizes A/B tests of a game look for.
    static constexpr double kMixingSpread = 0.1;

    struct Range {
        double low = 0, high = 0;
    };
    /// A difference (B − A) with its fixed-horizon interval and two-sided p-value, its always-valid
    /// interval and p-value, and the relative lift (B − A) / A with its interval when A is not 0
    /// (never below −1: the figures compared cannot be negative).
    struct Difference {
        double value = 0;
        Range interval, sequential;
        double p = 1, sequentialP = 1;
        std::optional<double> lift;
        Range liftInterval;
    };

    static double NormalCdf(double z);
    static double NormalQuantile(double p);
    static double StudentTCdf(double t, double degrees);
    static double StudentTQuantile(double p, double degrees);
    /// P(X > x) for X with a χ² distribution of `degrees` degrees of freedom.
    static double ChiSquareSurvival(double x, double degrees);

    /// Wilson's score interval of a share `hits` / `n` (n > 0).
    static Range Wilson(int64_t hits, int64_t n);
    /// Student's t interval of a mean of `n` values with sample variance `variance`; none when
    /// n < kMinPlayers. `nonNegative` holds the interval at 0 or above (counts, revenue).
    static std::optional<Range> Mean(double mean, double variance, int64_t n, bool nonNegative);
    /// Share B against share A: Newcombe's hybrid score interval of the difference, the pooled
    /// two-sided z-test.
    static Difference Shares(int64_t hitsA, int64_t nA, int64_t hitsB, int64_t nB);
    /// Mean B against mean A (sample variances given): Welch's t for the difference; none when
    /// either side has fewer than kMinPlayers.
    static std::optional<Difference> Means(double meanA, double varianceA, int64_t nA, double meanB, double varianceB,
                                           int64_t nB);
    /// The always-valid interval of an estimate of variance `variance` (a normal mixture
    /// sequential probability ratio test with mixing variance `mixing`), and its p-value.
    static Range AlwaysValid(double estimate, double variance, double mixing, double& p);
};

}  // namespace devserver
