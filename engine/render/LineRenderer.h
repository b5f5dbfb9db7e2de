#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

/// Draws a polyline through its points, in world space unless `useWorldSpace` is off (then in
/// the object's local space), from `startWidth` to `endWidth` wide.
class LineRenderer : public Renderer {
    ENGINE_REFLECT(LineRenderer, engine::Renderer)

public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor;
    Color endColor;

    int positionCount() const { return static_cast<int>(positions.size()); }
    /// Grows with points at the origin or drops points from the end; negative counts as 0.
    void setPositionCount(int count);
    /// An index outside 0..positionCount−1 logs an error and changes nothing.
    void SetPosition(int index, const Vector3& position);
    /// The point at `index`, or the origin (with an error) outside the line.
    Vector3 GetPosition(int index) const;
    /// Replaces every point, and the count with them.
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }
};

}  // namespace engine
