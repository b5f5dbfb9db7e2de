#pragma once

#include "engine/math/Math.h"
#include "base/VNBehaviour.h"

/// Turns its object steadily about an axis of its own.
class ConstantRotation : public VNBehaviour {
    ENGINE_REFLECT(ConstantRotation, VNBehaviour)

    engine::Vector3 axis{0, 0, 0};  ///< in the object's local space
    float speed = 0;        ///< degrees per second of game time

    void Update() override;
};
