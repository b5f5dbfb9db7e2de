#include "game/combat/UmbrellaSword.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/IDamageable.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/player/Player.h"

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
    Player* player = PLAYER->get();
    damageable->Hit(player ? &player->gameObject() : nullptr, 1);
    if (!swordHitPrefab) return;
    Game* game = GAME->get();
    engine::Transform* parent = game && game->map() ? &game->map()->transform() : nullptr;
    engine::Instantiate(*swordHitPrefab, other.ClosestPoint(transform().position()), engine::math::Identity(), parent);
}

void UmbrellaSword::EnableCollider(bool enable) {
    if (_myCollider) _myCollider->setEnabled(enable);
    if (!swordTrail) return;
    if (enable) swordTrail->Play();
    else swordTrail->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
}
