/*
 * Turns collision and trigger entries into kills by dealing the victim its whole remaining health,
 * then answers with particles and an effect if it died. The cancel flag gates both entry points,
 * and is cleared by a timer or by OnEnable once the grace has run out.
 */
#include "game/combat/KillDamageable.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/combat/IDamageable.h"
#include "game/play/GameFeedback.h"
#include "game/play/GameStage.h"
#include "game/play/LevelTrace.h"

void KillDamageable::Reflect(engine::TypeBuilder<KillDamageable>& type) {
    type.Field("killOnCollision", &KillDamageable::killOnCollision)
        .Field("killOnTrigger", &KillDamageable::killOnTrigger)
        .Field("killEffect", &KillDamageable::killEffect)
        .Field("killParticlePrefab", &KillDamageable::killParticlePrefab);
}

void KillDamageable::Awake() {
    VNBehaviour::Awake();
    cancel = true;
    // Stored as an absolute time so that OnEnable can work out what is left of the grace after the
    // object was hidden.
    _armAt = engine::Time::time() + ARM_DELAY;
    ArmIn(ARM_DELAY);
}

void KillDamageable::OnEnable() {
    // Hiding stopped the timer; the grace still counts from creation, not from this showing.
    if (!cancel || _arming) return;
    // Created at 10.0, the volume arms at 10.5: shown again at 10.2 it waits another 0.3 seconds,
    // shown at 10.7 it arms at once.
    double left = _armAt - engine::Time::time();
    if (left <= 0) cancel = false;
    else ArmIn(static_cast<float>(left));
}

// Without this reset OnEnable would take the stopped timer for a running one and return early,
// leaving the volume inert.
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
    IDamageable* damageable = victim.GetComponent<IDamageable>();
    // A victim already at 0 is skipped, so a body that enters again sets off no second splash.
    if (!damageable || damageable->health() <= 0) return;
    // Read before the hit, so the answer is placed where the victim went in, whatever Hit does to
    // it.
    const engine::Vector3 at = victim.transform().position();
    damageable->Hit(nullptr, damageable->health());
    if (damageable->health() > 0) return;  // not in play: nothing died
    Answer(at);
}

void KillDamageable::Answer(const engine::Vector3& at) {
    if (killEffect.empty() && !killParticlePrefab) return;
    GameStage* stage = gameObject().world()->Find<GameStage>();
    engine::Transform* parent = stage ? &stage->transform() : nullptr;
    engine::GameObject* burst = nullptr;
    if (killParticlePrefab) burst = engine::Instantiate(*killParticlePrefab, at, engine::math::Identity(), parent);
    if (killEffect.empty()) return;
    LevelTrace::Record("splash", {{"effect", killEffect}});
    GameFeedback::PlayEffect(gameObject().world(), killEffect, burst ? &burst->transform() : nullptr);
}
