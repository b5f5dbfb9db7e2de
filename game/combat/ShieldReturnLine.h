#pragma once

#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"

namespace engine {
class LineRenderer;
}

/// Where the shield sends a bullet back: while the shield is up (its object active) a line runs
/// from the shield along the player's facing, the way a returned bullet flies, to the first thing
/// that would stop it (level geometry, or something of another side that takes damage), at most
/// `length` units. The bounce rule itself is the shield's; this only shows it.
class ShieldReturnLine : public VNBehaviour {
    ENGINE_REFLECT(ShieldReturnLine, VNBehaviour)

    float length = 12;  ///< units
    engine::Ref<engine::LineRenderer> _lineRenderer;

    void Awake() override;
    void LateUpdate() override;
};
