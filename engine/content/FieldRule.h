#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/math/Math.h"

namespace engine {

/// The values a numeric field may hold (each component, for a vector), kept in its type's
/// information so that every tool can show it: content checks, forms, exports. Bounds are in the
/// field's own unit. A value read from content outside it is reported with the file and JSON path
/// and replaced by `fallback` (a bound that is held, for a value beyond an inclusive one), so that
/// nothing downstream sees it.
struct FieldRange {
    std::optional<float> min;
    bool minExclusive = false;  ///< above `min`, not at it
    std::optional<float> max;
    float fallback = 0;  ///< what a value below an exclusive minimum (or not a number) becomes

    bool Holds(float value) const {
        if (std::isnan(value)) return false;
        if (min && (minExclusive ? !(value > *min) : value < *min)) return false;
        return !(max && value > *max);
    }
    /// The nearest value that holds.
    float Mend(float value) const {
        if (std::isnan(value) || (min && minExclusive && !(value > *min))) return fallback;
        if (min && value < *min) return *min;
        if (max && value > *max) return *max;
        return value;
    }
};

/// Above 0; a value at or below 0 (or not a number) becomes `fallback`.
inline FieldRange AbovePositive(float fallback) { return {0.0f, true, std::nullopt, fallback}; }
/// Not negative: a negative value (each negative component of a vector) becomes 0.
inline FieldRange NotNegative() { return {0.0f, false, std::nullopt, 0.0f}; }
/// Not above 0 (a downward speed, say): a positive value becomes 0.
inline FieldRange NotPositive() { return {std::nullopt, false, 0.0f, 0.0f}; }
/// From `min` to `max`, both included; a value beyond one becomes it.
inline FieldRange Between(float min, float max) { return {min, false, max, min}; }

/// Answers "" when a field's value holds its rule, else (where it can) mends it and answers the
/// rule broken and what was kept, for the error the reader logs.
using FieldCheck = std::function<std::string(void* value)>;

namespace field_rule_detail {

inline std::string Text(float value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

inline std::string Rule(const FieldRange& range) {
    if (range.min && range.max) return "must be from " + Text(*range.min) + " to " + Text(*range.max);
    if (range.max) return "must be at most " + Text(*range.max);
    if (range.minExclusive) return "must be above " + Text(*range.min);
    if (*range.min == 0) return "must not be negative";
    return "must be at least " + Text(*range.min);
}

}  // namespace field_rule_detail

/// The check that holds a field of type V (a number or a vector of them) to a range.
template <class V>
FieldCheck RangeCheck(const FieldRange& range) {
    return [range](void* address) -> std::string {
        V& value = *static_cast<V*>(address);
        std::string rule = field_rule_detail::Rule(range);
        if constexpr (std::is_same_v<V, Vector3> || std::is_same_v<V, Vector2>) {
            bool holds = true;
            for (int i = 0; i < V::length(); ++i) {
                if (range.Holds(value[i])) continue;
                holds = false;
                value[i] = range.Mend(value[i]);
            }
            if (holds) return "";
            return rule + "; using " + (range.min && !range.minExclusive && !range.max && *range.min == 0
                                            ? std::string("0 for the negative parts")
                                            : "the nearest value that holds for the parts outside it");
        } else {
            static_assert(std::is_arithmetic_v<V>, "a range holds numbers and vectors of them");
            if (range.Holds(static_cast<float>(value))) return "";
            value = static_cast<V>(range.Mend(static_cast<float>(value)));
            return rule + "; using " + field_rule_detail::Text(static_cast<float>(value));
        }
    };
}

}  // namespace engine
