#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"

class InputMechanism;

/// A door that is open exactly while all its inputs are on, as seen at the last input change.
/// Opening flattens `doorPivot` to 1% of its height; closing restores it. A reversal half-way
/// turns the door back from where it is.
class Door : public VNBehaviour {
    ENGINE_REFLECT(Door, VNBehaviour)

    engine::Ref<engine::GameObject> doorPivot;  ///< its origin is where the door shrinks to
    float animationDuration = 0.75f;            ///< seconds of one open or close
    std::vector<engine::Ref<InputMechanism>> inputsMechanismArray;
    bool _currentState = false;  ///< open

    void Awake() override;
    void OnDestroy() override;

    /// Subscribed to every input; the argument is not used.
    void OnInputStateChange(bool b);
    /// True when every input is on; an input destroyed meanwhile counts as off.
    bool GetTargetState() const;
    void Open();
    void Close();
};
