#pragma once

#include <memory>
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Ref.h"
#include "game/combat/WeaponGun.h"

namespace engine {
class ParticleSystem;
}

/// A gun that fires one bullet per spawn point. A spawn point's own rotation turns its bullet
/// away from the shooter's facing, so points turned about the vertical axis fire a fan.
class WeaponGunClassic : public WeaponGun {
    ENGINE_REFLECT(WeaponGunClassic, WeaponGun)

    std::shared_ptr<engine::Template> bulletPrefab;  ///< a template with a Bullet at its root
    std::vector<engine::Ref<engine::Transform>> bulletSpawnPointArray;
    engine::Ref<engine::ParticleSystem> gunMuzzle;

    /// Bullets go under the current map, so they are removed with it.
    bool Shoot(engine::Transform& origin) override;
};
