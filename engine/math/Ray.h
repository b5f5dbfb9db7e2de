#pragma once

#include "engine/math/Math.h"

namespace engine {

/// A half-line from `origin` along `direction` (a unit vector), for picking and casting.
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};

    Ray() = default;
    /// The direction is normalised (zero stays zero).
    Ray(const Vector3& from, const Vector3& towards) : origin(from), direction(math::Normalize(towards)) {}
    /// The point `distance` units along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
