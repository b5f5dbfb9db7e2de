#pragma once

#include <memory>

#include "engine/content/Template.h"
#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"

namespace engine {
class CapsuleCollider;
class ParticleSystem;
}  // namespace engine

/// The umbrella's sword: while its hit window is open its capsule trigger deals 1 damage to every
/// damageable thing it touches, whatever its team, and sparks where it touched.
class UmbrellaSword : public VNBehaviour {
    ENGINE_REFLECT(UmbrellaSword, VNBehaviour)

    engine::Ref<engine::ParticleSystem> swordTrail;
    std::shared_ptr<engine::Template> swordHitPrefab;
    engine::Ref<engine::CapsuleCollider> _myCollider;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    /// Opens or closes the hit window: the blade and its trail.
    void EnableCollider(bool enable);

private:
    /// The spark where the blade touched `struck`, under the map; null without a spark template.
    engine::GameObject* SpawnSpark(engine::Collider& struck);
};
