#pragma once

#include "engine/core/Event.h"
#include "base/VNBehaviour.h"

/// A switch that doors listen to: off at start, flipped by SwitchState.
class InputMechanism : public VNBehaviour {
    ENGINE_REFLECT(InputMechanism, VNBehaviour)

    /// Raised with the new state after each switch.
    engine::Event<bool> OnStateChange;

    bool state() const { return _state; }
    void setState(bool value) { _state = value; }

    /// Flips the state and raises OnStateChange.
    virtual void SwitchState();

protected:
    InputMechanism() = default;

    bool _state = false;
};
