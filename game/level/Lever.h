#pragma once

#include "engine/core/Ref.h"
#include "game/level/InputMechanism.h"

namespace engine {
class Collider;
}

/// A switch the player flips with the sword: every entry of the blade into its trigger flips it.
/// The handle swings to +leverAngle (on) or -leverAngle (off) about its local x axis, and the
/// green lamp shows while on, the red one while off.
class Lever : public InputMechanism {
    ENGINE_REFLECT(Lever, InputMechanism)

    engine::Ref<engine::GameObject> lever;  ///< the handle that tilts
    float leverAngle = 0;                   ///< degrees
    engine::Ref<engine::GameObject> green;
    engine::Ref<engine::GameObject> red;

    void OnTriggerEnter(engine::Collider& other) override;
    /// Flips the state (the doors react first), then swings the handle from where it is.
    void SwitchState() override;
};
