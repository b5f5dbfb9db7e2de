#pragma once

#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"

class EnemyShooter;

/// Sits beside a classic shooter's animator: the shooting clip's event calls Shoot at the moment
/// the gun goes off.
class EnemyHandGunAnimatorListener : public VNBehaviour {
    ENGINE_REFLECT(EnemyHandGunAnimatorListener, VNBehaviour)

    engine::Ref<EnemyShooter> _enemy;

    void Awake() override;
    void Shoot();
};
