/*
 * Forwards the swing clip's events, bound by method name, to the PlayerAttack found among the
 * parents.
 */
#include "game/player/PlayerAnimatorListener.h"

#include "game/player/PlayerAttack.h"

void PlayerAnimatorListener::Reflect(engine::TypeBuilder<PlayerAnimatorListener>& type) {
    // These strings must match the names the clip's events carry, so renaming one here breaks the
    // swing.
    type.Method("ActivateUmbrella", &PlayerAnimatorListener::ActivateUmbrella)
        .Method("DeactivateUmbrella", &PlayerAnimatorListener::DeactivateUmbrella);
}

void PlayerAnimatorListener::Awake() {
    VNBehaviour::Awake();
    _playerAttack = GetComponentInParent<PlayerAttack>(true);
}

void PlayerAnimatorListener::ActivateUmbrella() {
    if (_playerAttack) _playerAttack->ActivateUmbrella(true);
}

void PlayerAnimatorListener::DeactivateUmbrella() {
    if (_playerAttack) _playerAttack->ActivateUmbrella(false);
}
