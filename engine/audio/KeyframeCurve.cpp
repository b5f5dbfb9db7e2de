/*
 * Evaluates piecewise linear curves by binary search over keys in time order, and lists the fields
 * of keys and curves for reflection. The stored keys are left as authored, even when out of order.
 */
#include "engine/audio/KeyframeCurve.h"

#include <algorithm>

namespace engine {

void Keyframe::Reflect(TypeBuilder<Keyframe>& type) {
    type.Field("time", &Keyframe::time).Field("value", &Keyframe::value);
}

void KeyframeCurve::Reflect(TypeBuilder<KeyframeCurve>& type) { type.Field("keys", &KeyframeCurve::keys); }

float KeyframeCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // Authored keys are usually in order already; sort a copy only when they are not.
    const std::vector<Keyframe>* ordered = &keys;
    // Declared outside the branch because `ordered` may point to it until the end; the stable sort
    // keeps keys of equal time in authored order.
    std::vector<Keyframe> sorted;
    auto earlier = [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; };
    if (!std::is_sorted(keys.begin(), keys.end(), earlier)) {
        sorted = keys;
        std::stable_sort(sorted.begin(), sorted.end(), earlier);
        ordered = &sorted;
    }
    const auto& k = *ordered;
    if (time <= k.front().time) return k.front().value;
    if (time >= k.back().time) return k.back().value;
    // The two returns above leave a time strictly inside the range, so `after` has a neighbour on
    // both sides. Linear(0, 1, 1, 0) at 0.25 gives 1 + (0 - 1) * 0.25 = 0.75.
    auto after = std::upper_bound(k.begin(), k.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& b = *after;
    const Keyframe& a = *(after - 1);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}

KeyframeCurve KeyframeCurve::Linear(float time0, float value0, float time1, float value1) {
    KeyframeCurve curve;
    curve.keys = {Keyframe{time0, value0}, Keyframe{time1, value1}};
    return curve;
}

}  // namespace engine
