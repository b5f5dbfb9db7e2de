/*
 * Turns each trigger contact of the blade into one point of damage, then a spark and a sound. A
 * contact whose object has no IDamageable is dropped before any of these. The hit window is the
 * enabled state of the capsule found at Awake, and the trail plays and stops with it.
 */
#include "game/combat/UmbrellaSword.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/IDamageable.h"
#include "game/combat/PlayerCharacter.h"
#include "game/play/GameFeedback.h"
#include "game/play/GameStage.h"

void UmbrellaSword::Reflect(engine::TypeBuilder<UmbrellaSword>& type) {
    type.Field("swordTrail", &UmbrellaSword::swordTrail).Field("swordHitPrefab", &UmbrellaSword::swordHitPrefab);
}

void UmbrellaSword::Awake() {
    VNBehaviour::Awake();
    _myCollider = GetComponent<engine::CapsuleCollider>();
}

void UmbrellaSword::OnTriggerEnter(engine::Collider& other) {
    IDamageable* damageable = other.gameObject().GetComponent<IDamageable>();
    if (!damageable) return;  // levers answer the same contact on their side
    PlayerCharacter* player = gameObject().world()->Find<PlayerCharacter>();
    // The player's object is passed as the source of the hit, not the sword's own; it is null when
    // the World holds no player.
    damageable->Hit(player ? &player->gameObject() : nullptr, 1);
    // The ring sounds from the spark at the point struck; the struck body may be gone by the end of the frame.
    engine::GameObject* spark = SpawnSpark(other);
    GameFeedback::PlayEffect(gameObject().world(), "SwordHit", spark ? &spark->transform() : &transform());
}

engine::GameObject* UmbrellaSword::SpawnSpark(engine::Collider& struck) {
    if (!swordHitPrefab) return nullptr;
    GameStage* stage = gameObject().world()->Find<GameStage>();
    // Without a stage or a current map the parent is null and the spark is created outside any
    // map.
    engine::Transform* parent = stage ? stage->mapRoot() : nullptr;
    return engine::Instantiate(*swordHitPrefab, struck.ClosestPoint(transform().position()), engine::math::Identity(), parent);
}

void UmbrellaSword::EnableCollider(bool enable) {
    if (_myCollider) _myCollider->setEnabled(enable);
    if (!swordTrail) return;
    // Only emission stops on closing, so trail particles already emitted fade out on their own.
    if (enable) swordTrail->Play();
    else swordTrail->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
}
