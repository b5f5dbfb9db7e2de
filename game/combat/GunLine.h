#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "base/VNBehaviour.h"

namespace engine {
class LineRenderer;
}

/// A shooter's aiming line: a straight line of `length` units from its object along the aim.
class GunLine : public VNBehaviour {
    ENGINE_REFLECT(GunLine, VNBehaviour)

    float length = 0;  ///< units
    engine::Ref<engine::LineRenderer> _lineRenderer;

    void Awake() override;
    /// Two world points: the line's position, and that position + direction × length.
    void SetLine(const engine::Vector3& direction);
};
