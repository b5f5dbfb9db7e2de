#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/math/Math.h"

namespace engine {

/// A rule a serialized field's value must keep (a mass above 0, a size that is not negative).
/// Checked once after a field is read from content: a value breaking it is reported with the
/// file and JSON path and replaced by a valid one, so that nothing downstream sees it.
/// `check` answers "" when the value holds, else mends it and answers the rule and what was kept.
using FieldCheck = std::function<std::string(void* value)>;

namespace field_rule_detail {

inline std::string Text(float value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}
inline std::string Text(int value) { return std::to_string(value); }

}  // namespace field_rule_detail

/// Above 0; a value at or below 0 (or not a number) becomes `fallback`.
inline FieldCheck AbovePositive(float fallback) {
    return [fallback](void* address) -> std::string {
        float& value = *static_cast<float*>(address);
        if (value > 0 && std::isfinite(value)) return "";
        value = fallback;
        return "must be above 0; using " + field_rule_detail::Text(fallback);
    };
}

/// Not negative: a negative value (each component of a vector) becomes 0.
template <class V>
FieldCheck NotNegative() {
    return [](void* address) -> std::string {
        V& value = *static_cast<V*>(address);
        if constexpr (std::is_same_v<V, Vector3> || std::is_same_v<V, Vector2>) {
            if (!glm::any(glm::lessThan(value, V(0.0f)))) return "";
            value = glm::max(value, V(0.0f));
            return "must not be negative; using 0 for the negative parts";
        } else {
            if (value >= 0) return "";
            value = V(0);
            return "must not be negative; using 0";
        }
    };
}

}  // namespace engine
