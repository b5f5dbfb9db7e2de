#pragma once

#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"

class PlayerAttack;

/// Beside the player's animator: the swing clip's events open and close the sword's hit window.
class PlayerAnimatorListener : public VNBehaviour {
    ENGINE_REFLECT(PlayerAnimatorListener, VNBehaviour)

    engine::Ref<PlayerAttack> _playerAttack;

    void Awake() override;
    void ActivateUmbrella();
    void DeactivateUmbrella();
};
