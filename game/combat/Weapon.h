#pragma once

#include "game/base/VNBehaviour.h"

/// The base of everything an enemy fires.
class Weapon : public VNBehaviour {
    ENGINE_REFLECT(Weapon, VNBehaviour)

protected:
    Weapon() = default;
};
