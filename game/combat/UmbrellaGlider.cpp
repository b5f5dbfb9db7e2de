/*
 * Limits the player's downward speed on each physics step, leaving sideways motion and rising
 * untouched.
 */
#include "game/combat/UmbrellaGlider.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/PlayerCharacter.h"

void UmbrellaGlider::Reflect(engine::TypeBuilder<UmbrellaGlider>&) {}

void UmbrellaGlider::Awake() {
    VNBehaviour::Awake();
    // Looked up once: if the player is not in the World by now, FixedUpdate has no body and does
    // nothing.
    if (PlayerCharacter* player = gameObject().world()->Find<PlayerCharacter>())
        _playerRb = player->GetComponent<engine::Rigidbody>();
}

void UmbrellaGlider::FixedUpdate() {
    PlayerCharacter* player = gameObject().world()->Find<PlayerCharacter>();
    engine::Rigidbody* body = _playerRb.get();
    if (!player || !body) return;
    engine::Vector3 velocity = body->velocity();
    // With a limit of -2, a fall at -9 becomes -2, while a rise at 3 stays 3.
    velocity.y = std::max(velocity.y, player->glideFallLimit());
    body->setVelocity(velocity);
}
