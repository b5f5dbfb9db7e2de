#include "game/combat/UmbrellaGlider.h"

#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"

void UmbrellaGlider::Reflect(engine::TypeBuilder<UmbrellaGlider>&) {}

void UmbrellaGlider::Awake() {
    VNBehaviour::Awake();
    if (Player* player = PLAYER->get()) _playerRb = player->GetComponent<engine::Rigidbody>();
}

void UmbrellaGlider::FixedUpdate() {
    Player* player = PLAYER->get();
    engine::Rigidbody* body = _playerRb.get();
    if (!player || !body) return;
    engine::Vector3 velocity = body->velocity();
    velocity.y = std::max(velocity.y, player->gliderFallMaxSpeed);
    body->setVelocity(velocity);
}
