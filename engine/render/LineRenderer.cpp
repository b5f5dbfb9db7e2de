/*
 * Edits the point list of a polyline and exposes its settings to reflection. The list itself holds
 * the count, so resizing it is all that changing the count takes.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& type) {
    type.Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("startWidth", &LineRenderer::startWidth, NotNegative())
        .Field("endWidth", &LineRenderer::endWidth, NotNegative())
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor);
}

// The negative case is caught before the cast, which would turn -1 into an enormous size.
void LineRenderer::setPositionCount(int count) { positions.resize(count > 0 ? static_cast<size_t>(count) : 0, Vector3(0)); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
    // Tested while still signed, for the same reason; on an empty line this rejects every index.
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " is outside a line of " +
                       std::to_string(positionCount()) + " points",
                   this);
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.GetPosition: index " + std::to_string(index) + " is outside a line of " +
                       std::to_string(positionCount()) + " points",
                   this);
        // The logged error is what tells this result from a real point at the origin.
        return Vector3(0);
    }
    return positions[static_cast<size_t>(index)];
}

}  // namespace engine
