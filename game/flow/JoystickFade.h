#pragma once

#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"

namespace engine {
class Image;
class Joystick;
}  // namespace engine

/// Keeps the stick's base faint until it is used: `base` is drawn at `idleAlpha` while nothing
/// moves the joystick and at `heldAlpha` while it is held or reads a direction.
class JoystickFade : public VNBehaviour {
    ENGINE_REFLECT(JoystickFade, VNBehaviour)

    engine::Ref<engine::Joystick> joystick;
    engine::Ref<engine::Image> base;
    float idleAlpha = 0.1f;
    float heldAlpha = 0.3f;

    void LateUpdate() override;
};
