/*
 * Replaces the trigger-and-event shot with a timed one: ShootAnimation fires at once, and a
 * callback ends the shooting pose after laserDuration.
 */
#include "game/combat/EnemyShooterLaser.h"

#include "engine/anim/Animator.h"
#include "game/combat/WeaponGunLaser.h"

void EnemyShooterLaser::Reflect(engine::TypeBuilder<EnemyShooterLaser>& type) {
    type.Field("laserDuration", &EnemyShooterLaser::laserDuration, engine::NotNegative())
        .Check([](const EnemyShooterLaser& shooter, std::vector<engine::ContentProblem>& problems) {
            if (shooter.weapon && !dynamic_cast<const WeaponGunLaser*>(shooter.weapon.get()))
                problems.push_back({"weapon", "the weapon of a laser shooter must be a WeaponGunLaser"});
        });
}

void EnemyShooterLaser::Awake() {
    EnemyShooter::Awake();
    _laserGun = dynamic_cast<WeaponGunLaser*>(weapon.get());
    if (_laserGun) _laserGun->duration = laserDuration;
}

void EnemyShooterLaser::ShootAnimation() {
    // Delays the next wind-up until the beam is over. With a 2 second beam and a 1.5 second
    // cooldown, Update adds its 1.5 afterwards, so the timer stands near 3.5.
    _shootTimer += laserDuration;
    ShowIndicator(false);
    if (animator) animator->SetBool(SHOOT, true);
    Shoot();
    InvokeCallback(laserDuration, [this] {
        if (animator) animator->SetBool(SHOOT, false);
        ShowIndicator(true);
        // If the player left during the beam, no wind-up is announced; Update does that on the
        // next detection.
        if (_playerDetected) WindUpStarted();
    });
}

// Hiding ends the timer that closes the shooting pose: close it here, and let the next showing
// wind up afresh, indicator and all.
void EnemyShooterLaser::OnDisable() {
    EnemyShooter::OnDisable();
    if (animator) animator->SetBool(SHOOT, false);
    _playerDetected = false;
}
