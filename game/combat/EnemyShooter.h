#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "game/combat/Enemy.h"

class GunLine;
class ShootDelayIndicator;
class WeaponGun;

/// An enemy that stands still and shoots at the player within `detectionRange`: it turns to face
/// the player on the horizontal plane, shows its aiming line and a wind-up indicator that fills
/// over `shootCooldown` seconds, and shoots when the wind-up is complete. Leaving the range
/// discards the wind-up. It stands still while the game is not playing.
class EnemyShooter : public Enemy {
    ENGINE_REFLECT(EnemyShooter, Enemy)

    static const int AIM;    ///< animator bool "Aim": aiming while the player is in range
    static const int SHOOT;  ///< animator "Shoot": a trigger here, a bool for the laser shooter

    float detectionRange = 0;  ///< units, all three axes
    float shootCooldown = 0;   ///< seconds of wind-up per shot
    std::string windUpEffect;  ///< heard from the shooter as each wind-up starts (none when empty)
    engine::Ref<GunLine> _gunLine;
    engine::Ref<ShootDelayIndicator> _shootDelayIndicator;
    bool _playerDetected = false;
    float _shootTimer = 0;  ///< seconds left until the next shot
    engine::Ref<WeaponGun> weapon;

    void Awake() override;
    void Update() override;
    /// A live registered player within `detectionRange` (the edge counts as inside).
    bool PlayerInRange() const;
    /// Starts a shot: the shooting clip's event fires the gun later.
    virtual void ShootAnimation();
    /// Fires the weapon along the shooter's facing; a shooter that is being removed fires nothing.
    void Shoot();

protected:
    void ShowIndicator(bool shown);
    /// A wind-up begins: heard (`windUpEffect`) and traced ("windup").
    void WindUpStarted();
    /// Set at creation when content refused this shooter: it then neither aims nor fires.
    bool _refused = false;
};
