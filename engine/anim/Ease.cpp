/*
 * Maps linear progress to eased progress with one closed formula per curve, and gives the curves
 * their names for content. The functions keep no state and do not clamp, so the caller keeps t
 * within 0..1.
 */
#include "engine/anim/Ease.h"

#include <cmath>

#include "engine/math/Math.h"

namespace engine {

namespace {

constexpr float kBack = 1.70158f;         // overshoot of about 10 %
// About 2.595. Each half of InOutBack covers only half the way, so it needs a larger factor for a
// similar overshoot.
constexpr float kBackInOut = kBack * 1.525f;

float OutQuad(float t) { return 1 - (1 - t) * (1 - t); }

}  // namespace

float EaseValue(Ease ease, float t) {
    using math::kPi;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return OutQuad(t);
        // The halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        // Dips below 0 first: t = 0.5 gives about -0.088.
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            // Runs from -1 to 0, which mirrors InBack: t = 0.5 gives about 1.088.
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
    }
    // Reached only by a value that is no enumerator.
    return OutQuad(t);
}

const EnumInfo& EnumTraits<Ease>::Info() {
    static const EnumInfo info{"Ease",
                               {{"Linear", 0}, {"InSine", 1}, {"OutSine", 2}, {"InOutSine", 3},
                                {"InQuad", 4}, {"OutQuad", 5}, {"InOutQuad", 6},
                                {"InCubic", 7}, {"OutCubic", 8}, {"InOutCubic", 9},
                                {"InBack", 10}, {"OutBack", 11}, {"InOutBack", 12}}};
    return info;
}

}  // namespace engine
