/*
 * Sets the base image's alpha once per frame from the joystick's state, leaving its other colour
 * channels alone.
 */
#include "game/flow/JoystickFade.h"

#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"

void JoystickFade::Reflect(engine::TypeBuilder<JoystickFade>& type) {
    type.Field("joystick", &JoystickFade::joystick)
        .Field("base", &JoystickFade::base)
        .Field("idleAlpha", &JoystickFade::idleAlpha, engine::Between(0, 1))
        .Field("heldAlpha", &JoystickFade::heldAlpha, engine::Between(0, 1));
}

void JoystickFade::LateUpdate() {
    if (!joystick || !base) return;
    const engine::Vector2 direction = joystick->Direction();
    // The direction counts even without a hold, and the slightest nonzero reading is enough.
    const bool used = joystick->isHeld() || direction.x != 0 || direction.y != 0;
    base->color.a = used ? heldAlpha : idleAlpha;
}
