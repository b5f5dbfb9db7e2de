/*
 * Passes the animation's Shoot event up to the EnemyShooter found among its parents on waking;
 * without one, the event does nothing.
 */
#include "game/combat/EnemyHandGunAnimatorListener.h"

#include "game/combat/EnemyShooter.h"

void EnemyHandGunAnimatorListener::Reflect(engine::TypeBuilder<EnemyHandGunAnimatorListener>& type) {
    type.Method("Shoot", &EnemyHandGunAnimatorListener::Shoot);
}

void EnemyHandGunAnimatorListener::Awake() {
    VNBehaviour::Awake();
    _enemy = GetComponentInParent<EnemyShooter>();
}

void EnemyHandGunAnimatorListener::Shoot() {
    if (_enemy) _enemy->Shoot();
}
