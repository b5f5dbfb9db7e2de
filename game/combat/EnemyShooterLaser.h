#pragma once

#include "engine/core/Ref.h"
#include "game/combat/EnemyShooter.h"

class WeaponGunLaser;

/// A shooter whose gun is a laser: each shot holds the beam and the shooting pose for
/// `laserDuration` seconds, with the wind-up indicator hidden, so one cycle lasts
/// `laserDuration` + `shootCooldown`.
class EnemyShooterLaser : public EnemyShooter {
    ENGINE_REFLECT(EnemyShooterLaser, EnemyShooter)

    float laserDuration = 0;  ///< seconds per beam
    engine::Ref<WeaponGunLaser> _laserGun;

    void Awake() override;
    void OnDisable() override;
    void ShootAnimation() override;
};
