#pragma once

#include "engine/math/Math.h"

namespace engine {

/// An axis-aligned rectangle in pixels: its lower-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included; an empty rectangle contains nothing.
    bool Contains(const Vector2& point) const {
        return width > 0 && height > 0 && point.x >= x && point.x <= x + width && point.y >= y &&
               point.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
