#include "game/combat/KillDamageable.h"

#include "engine/core/Time.h"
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
    _armAt = engine::Time::time() + ARM_DELAY;
    ArmIn(ARM_DELAY);
}

void KillDamageable::OnEnable() {
    // Hiding stopped the timer; the grace still counts from creation, not from this showing.
    if (!cancel || _arming) return;
    double left = _armAt - engine::Time::time();
    if (left <= 0) cancel = false;
    else ArmIn(static_cast<float>(left));
}

void KillDamageable::OnDisable() { _arming = false; }

void KillDamageable::ArmIn(float seconds) {
    _arming = true;
    InvokeCallback(seconds, [this] {
        cancel = false;
        _arming = false;
    });
}

void KillDamageable::OnCollisionEnter(engine::Collision& collision) {
    if (cancel || !killOnCollision || !collision.gameObject()) return;
    Kill(*collision.gameObject());
}

void KillDamageable::OnTriggerEnter(engine::Collider& other) {
    if (cancel || !killOnTrigger) return;
    Kill(other.gameObject());
}

void KillDamageable::Kill(engine::GameObject& victim) {
    if (IDamageable* damageable = victim.GetComponent<IDamageable>()) damageable->Hit(nullptr, damageable->health());
}
