#pragma once

#include "base/VNBehaviour.h"

/// The base of everything an enemy fires.
class Weapon : public VNBehaviour {
    ENGINE_REFLECT(Weapon, VNBehaviour)

    void Awake() override;

protected:
    Weapon() = default;
    /// Set at creation when content refused this weapon: it then fires nothing.
    bool _refused = false;
};
