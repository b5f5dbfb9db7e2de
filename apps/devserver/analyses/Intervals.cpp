/*
 * Computes intervals and p-values for single figures and for two samples compared, from counts,
 * means and variances. The beta and gamma functions give the Student t and chi-square
 * probabilities, and Inverse turns a probability back into a quantile. Shares and Means build on
 * these, adding an always-valid interval and a relative lift to the ordinary one. Argument order
 * matters: differences are B − A and the lift divides by A.
 */
#include "apps/devserver/analyses/Intervals.h"

#include <algorithm>
#include <cmath>

namespace devserver {
namespace {

// The continued fraction of the regularized incomplete beta function (modified Lentz).
double BetaFraction(double a, double b, double x) {
    // A divisor near zero is replaced by tiny so that h stays finite. Each round below applies an
    // even and an odd term of the fraction.
    const double tiny = 1e-300;
    double c = 1, d = 1 - (a + b) * x / (a + 1);
    d = 1 / (std::fabs(d) < tiny ? tiny : d);
    double h = d;
    for (int m = 1; m <= 300; ++m) {
        double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        d = 1 + aa * d, c = 1 + aa / c;
        d = 1 / (std::fabs(d) < tiny ? tiny : d);
        c = std::fabs(c) < tiny ? tiny : c;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        d = 1 + aa * d, c = 1 + aa / c;
        d = 1 / (std::fabs(d) < tiny ? tiny : d);
        c = std::fabs(c) < tiny ? tiny : c;
        double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < 1e-15) break;
    }
    return h;
}

// I_x(a, b).
double RegularizedBeta(double a, double b, double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // The gammas are combined as logarithms because they overflow for large degrees of freedom.
    // With a = b = 1 and x = 0.25, front is 0.1875, the fraction 1.3333 and the result 0.25.
    double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    // The fraction converges fast only below this point; above it the tails are swapped, which
    // leaves front the same.
    if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(a, b, x) / a;
    return 1 - front * BetaFraction(b, a, 1 - x) / b;
}

// Q(a, x) = Γ(a, x) / Γ(a): a series below a + 1, a continued fraction above.
double RegularizedGammaQ(double a, double x) {
    if (x <= 0) return 1;
    double logFront = -x + a * std::log(x) - std::lgamma(a);
    // The series sums the lower part P, so Q is 1 − P: a = 1 and x = 1 give 1 − 1.71828 · 0.36788
    // = 0.36788. The max absorbs rounding below 0.
    if (x < a + 1) {
        double term = 1 / a, sum = term;
        for (int n = 1; n < 1000 && std::fabs(term) > std::fabs(sum) * 1e-16; ++n) sum += term *= x / (a + n);
        return std::max(0.0, 1 - sum * std::exp(logFront));
    }
    const double tiny = 1e-300;
    double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
    for (int i = 1; i < 1000; ++i) {
        double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        d = 1 / (std::fabs(d) < tiny ? tiny : d);
        c = b + an / c;
        c = std::fabs(c) < tiny ? tiny : c;
        double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < 1e-15) break;
    }
    return std::exp(logFront) * h;
}

// The x at which the increasing `cdf` reaches p, by bisection over [low, high].
template <class F>
double Inverse(F cdf, double p, double low, double high) {
    // The answer must lie within [low, high], or the search ends at a bound. The cap of 200
    // halvings ends the loop should rounding keep the ends apart.
    for (int i = 0; i < 200 && high - low > 1e-13 * std::max(1.0, std::fabs(low)); ++i) {
        double middle = (low + high) / 2;
        (cdf(middle) < p ? low : high) = middle;
    }
    return (low + high) / 2;
}

double TwoSided(double cdfOfAbs) { return std::clamp(2 * (1 - cdfOfAbs), 0.0, 1.0); }

// The relative lift B / A − 1 and its interval by the delta method, `quantile` wide.
void Lift(Intervals::Difference& difference, double a, double seA, double b, double seB, double quantile) {
    if (a == 0) return;
    difference.lift = b / a - 1;
    // a = 0.2, b = 0.25 and both errors 0.01 give a lift of 0.25 with se = √(0.0025 + 0.0039),
    // about 0.08.
    double se = std::sqrt(seB * seB / (a * a) + b * b * seA * seA / (a * a * a * a));
    // Every figure compared is a count or an amount: none falls by more than all of it.
    difference.liftInterval = {std::max(-1.0, *difference.lift - quantile * se), *difference.lift + quantile * se};
}

}  // namespace

double Intervals::NormalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

double Intervals::NormalQuantile(double p) { return Inverse(NormalCdf, p, -40, 40); }

double Intervals::StudentTCdf(double t, double degrees) {
    // The beta value covers both tails beyond |t|, so half of it is one tail and the sign of t
    // picks the side. At t = 0 it is 1, giving 0.5.
    double tail = 0.5 * RegularizedBeta(degrees / 2, 0.5, degrees / (degrees + t * t));
    return t > 0 ? 1 - tail : tail;
}

double Intervals::StudentTQuantile(double p, double degrees) {
    return Inverse([degrees](double t) { return StudentTCdf(t, degrees); }, p, -1e6, 1e6);
}

double Intervals::ChiSquareSurvival(double x, double degrees) { return RegularizedGammaQ(degrees / 2, x / 2); }

Intervals::Range Intervals::Wilson(int64_t hits, int64_t n) {
    if (n <= 0) return {0, 1};
    double z = NormalQuantile(1 - kAlpha / 2), count = static_cast<double>(n);
    double p = static_cast<double>(hits) / count;
    // With z = 1.96, 0 hits of 10 make centre and half both about 0.139, so the interval is 0 to
    // 0.278 and not a point at 0.
    double centre = (p + z * z / (2 * count)) / (1 + z * z / count);
    double half = z / (1 + z * z / count) * std::sqrt(p * (1 - p) / count + z * z / (4 * count * count));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::optional<Intervals::Range> Intervals::Mean(double mean, double variance, int64_t n, bool nonNegative) {
    // kMinPlayers must be at least 2, as count − 1 serves as the degrees of freedom.
    if (n < kMinPlayers) return std::nullopt;
    double count = static_cast<double>(n);
    double half = StudentTQuantile(1 - kAlpha / 2, count - 1) * std::sqrt(std::max(0.0, variance) / count);
    Range range{mean - half, mean + half};
    if (nonNegative) range.low = std::max(0.0, range.low);
    return range;
}

Intervals::Range Intervals::AlwaysValid(double estimate, double variance, double mixing, double& p) {
    // With either at 0 the formulas below would divide by zero, so the interval shrinks to the
    // estimate and p is 1 or 0.
    if (variance <= 0 || mixing <= 0) {
        p = estimate == 0 ? 1 : 0;
        return {estimate, estimate};
    }
    // The mixture likelihood ratio against "no difference": Λ = √(V/(V+τ²)) · exp(τ²θ² / (2V(V+τ²))).
    double logRatio = 0.5 * std::log(variance / (variance + mixing)) +
                      mixing * estimate * estimate / (2 * variance * (variance + mixing));
    // Variance 1, mixing 1 and estimate 3 give a logRatio of 1.90 and p = 0.15, where a single
    // normal test gives 0.003: the price of staying valid however often the data is looked at.
    p = std::clamp(std::exp(-logRatio), 0.0, 1.0);
    // half solves ratio = 1 / kAlpha, so the interval leaves out 0 just when p falls below kAlpha.
    double half = std::sqrt(variance * (variance + mixing) / mixing *
                            (std::log((variance + mixing) / variance) - 2 * std::log(kAlpha)));
    return {estimate - half, estimate + half};
}

Intervals::Difference Intervals::Shares(int64_t hitsA, int64_t nA, int64_t hitsB, int64_t nB) {
    Difference difference;
    if (nA <= 0 || nB <= 0) return difference;
    double a = static_cast<double>(hitsA) / static_cast<double>(nA), b = static_cast<double>(hitsB) / static_cast<double>(nB);
    difference.value = b - a;
    Range wilsonA = Wilson(hitsA, nA), wilsonB = Wilson(hitsB, nB);
    // Newcombe's interval: the low end joins how far B may lie below its share with how far A may
    // lie above its own, the high end the reverse.
    difference.interval = {difference.value - std::hypot(b - wilsonB.low, wilsonA.high - a),
                           difference.value + std::hypot(wilsonB.high - b, a - wilsonA.low)};
    // The test assumes no difference, so both samples share one rate: 20 and 30 hits of 100 each
    // pool to 0.25, the error is 0.061 and p about 0.10. If nobody or everybody hit, the error is
    // 0 and p is 1.
    double pooled = static_cast<double>(hitsA + hitsB) / static_cast<double>(nA + nB);
    double pooledSe = std::sqrt(pooled * (1 - pooled) * (1.0 / static_cast<double>(nA) + 1.0 / static_cast<double>(nB)));
    difference.p = pooledSe > 0 ? TwoSided(NormalCdf(std::fabs(difference.value) / pooledSe)) : 1;
    double varianceA = a * (1 - a) / static_cast<double>(nA), varianceB = b * (1 - b) / static_cast<double>(nB);
    difference.sequential = AlwaysValid(difference.value, varianceA + varianceB,
                                        kMixingSpread * kMixingSpread * pooled * (1 - pooled), difference.sequentialP);
    // A difference of two shares lies within ±1.
    difference.sequential = {std::max(-1.0, difference.sequential.low), std::min(1.0, difference.sequential.high)};
    // The shares' standard errors for the lift are read off their Wilson intervals, which stay
    // open at 0 and 1, where p(1 − p) / n would make the lift's interval a point.
    double z = NormalQuantile(1 - kAlpha / 2);
    Lift(difference, a, (wilsonA.high - wilsonA.low) / (2 * z), b, (wilsonB.high - wilsonB.low) / (2 * z), z);
    return difference;
}

std::optional<Intervals::Difference> Intervals::Means(double meanA, double varianceA, int64_t nA, double meanB,
                                                      double varianceB, int64_t nB) {
    if (nA < kMinPlayers || nB < kMinPlayers) return std::nullopt;
    Difference difference;
    difference.value = meanB - meanA;
    double countA = static_cast<double>(nA), countB = static_cast<double>(nB);
    double errorA = std::max(0.0, varianceA) / countA, errorB = std::max(0.0, varianceB) / countB;
    double se = std::sqrt(errorA + errorB);
    if (se > 0) {
        // Welch's degrees of freedom, which do not assume equal variances: two samples of 100 with
        // equal variances give 198, and if one does not vary, the other's count − 1 remains.
        double degrees = (errorA + errorB) * (errorA + errorB) /
                         (errorA * errorA / (countA - 1) + errorB * errorB / (countB - 1));
        double quantile = StudentTQuantile(1 - kAlpha / 2, degrees);
        difference.interval = {difference.value - quantile * se, difference.value + quantile * se};
        difference.p = TwoSided(StudentTCdf(std::fabs(difference.value) / se, degrees));
        Lift(difference, meanA, std::sqrt(errorA), meanB, std::sqrt(errorB), quantile);
    } else {
        // Neither sample varies, so t would divide by 0; the interval is a point instead.
        difference.interval = {difference.value, difference.value};
        difference.p = difference.value == 0 ? 1 : 0;
        if (meanA != 0) difference.lift = meanB / meanA - 1, difference.liftInterval = {*difference.lift, *difference.lift};
    }
    // The mixing variance follows the spread between players, not the error of the means, so it
    // does not shrink merely because more players arrive.
    double pooled = ((countA - 1) * std::max(0.0, varianceA) + (countB - 1) * std::max(0.0, varianceB)) / (countA + countB - 2);
    difference.sequential = AlwaysValid(difference.value, errorA + errorB, kMixingSpread * kMixingSpread * pooled,
                                        difference.sequentialP);
    return difference;
}

}  // namespace devserver
