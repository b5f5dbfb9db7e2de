#pragma once

#include "engine/math/Math.h"
#include "base/VNBehaviour.h"

/// Swells and shrinks its object on every axis together, around the scale it was authored with.
class ConstantPulse : public VNBehaviour {
    ENGINE_REFLECT(ConstantPulse, VNBehaviour)

    float frequency = 0;  ///< radians per second of game time
    float size = 0;       ///< scale amplitude, added to and taken from every axis
    engine::Vector3 _baseScale{0, 0, 0};

    void Awake() override;
    void Update() override;
};
