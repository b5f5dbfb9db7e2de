#pragma once

#include <algorithm>

#include "engine/math/Math.h"

namespace engine {

/// An axis-aligned box in world space, by centre and half size.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  ///< half the size, never negative

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    /// True when `point` is inside or on the surface.
    bool Contains(const Vector3& point) const {
        Vector3 d = glm::abs(point - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& other) const {
        Vector3 d = glm::abs(other.center - center), reach = extents + other.extents;
        return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
    }
    /// Grows to include `point`.
    void Encapsulate(const Vector3& point) {
        Vector3 lo = glm::min(min(), point), hi = glm::max(max(), point);
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
};

}  // namespace engine
