/*
 * Turns the object by a frame-time share of its speed: 90 degrees a second over 0.02 s gives 1.8
 * degrees.
 */
#include "game/level/ConstantRotation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void ConstantRotation::Reflect(engine::TypeBuilder<ConstantRotation>& type) {
    type.Field("axis", &ConstantRotation::axis).Field("speed", &ConstantRotation::speed);
}

void ConstantRotation::Update() {
    transform().Rotate(axis, speed * engine::Time::deltaTime(), engine::Space::Self);
}
