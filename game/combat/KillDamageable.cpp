/*
 * Kills what enters by dealing damage equal to its current health, once a timed callback has armed
 * the volume.
 */
#include "game/combat/KillDamageable.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/combat/IDamageable.h"

void KillDamageable::Reflect(engine::TypeBuilder<KillDamageable>& type) {
    type.Field("killOnCollision", &KillDamageable::killOnCollision)
        .Field("killOnTrigger", &KillDamageable::killOnTrigger);
}

void KillDamageable::Awake() {
    VNBehaviour::Awake();
    cancel = true;
    InvokeCallback(ARM_DELAY, [this] { cancel = false; });
}

void KillDamageable::OnCollisionEnter(engine::Collision& collision) {
    // An entry during the delay is dropped, not remembered for when the volume arms.
    if (cancel || !killOnCollision || !collision.gameObject()) return;
    Kill(*collision.gameObject());
}

void KillDamageable::OnTriggerEnter(engine::Collider& other) {
    if (cancel || !killOnTrigger) return;
    Kill(other.gameObject());
}

void KillDamageable::Kill(engine::GameObject& victim) {
    // A health of 3 is hit for 3 and lands on 0, which a Character treats as death. Its own Hit
    // can still ignore the blow, as outside play.
    if (IDamageable* damageable = victim.GetComponent<IDamageable>()) damageable->Hit(nullptr, damageable->health());
}
