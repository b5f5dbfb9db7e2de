#pragma once

#include "game/combat/Weapon.h"

namespace engine {
class Transform;
}

/// A gun that fires along its shooter's facing.
class WeaponGun : public Weapon {
    ENGINE_REFLECT(WeaponGun, Weapon)

    /// Fires once; `origin` is the shooter's transform, whose forward axis is the aim. Answers
    /// whether anything was fired (a refused gun, or one whose spawn points are gone, fires nothing).
    virtual bool Shoot(engine::Transform& origin) = 0;

protected:
    WeaponGun() = default;
};
