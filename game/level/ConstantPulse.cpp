/*
 * Recomputes the scale each frame from a sine of game time and the scale stored in Awake.
 */
#include "game/level/ConstantPulse.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void ConstantPulse::Reflect(engine::TypeBuilder<ConstantPulse>& type) {
    type.Field("frequency", &ConstantPulse::frequency).Field("size", &ConstantPulse::size);
}

void ConstantPulse::Awake() {
    VNBehaviour::Awake();
    _baseScale = transform().localScale();
}

void ConstantPulse::Update() {
    float swell = size * static_cast<float>(std::sin(engine::Time::time() * frequency));
    // Starting from the stored scale prevents drift: a base of 2 with size 0.5 swings between 1.5
    // and 2.5.
    transform().setLocalScale(_baseScale + engine::Vector3(1, 1, 1) * swell);
}
