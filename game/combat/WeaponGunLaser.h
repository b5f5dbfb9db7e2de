#pragma once

#include "engine/core/Ref.h"
#include "game/combat/WeaponGun.h"

class Tevra_Laser;

/// A gun that shows its laser beam for `duration` seconds per shot, turned every frame to the
/// shooter's facing so that the beam follows the shooter as it turns.
class WeaponGunLaser : public WeaponGun {
    ENGINE_REFLECT(WeaponGunLaser, WeaponGun)

    float duration = 0;  ///< seconds of game time per beam
    engine::Ref<Tevra_Laser> _laserVFX;
    engine::Ref<engine::Transform> _origin;
    bool _shooting = false;

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    bool Shoot(engine::Transform& origin) override;
    /// Hides the beam.
    void Stop();
};
