#include "game/combat/UmbrellaShield.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/combat/Bullet.h"
#include "game/player/Player.h"

void UmbrellaShield::Reflect(engine::TypeBuilder<UmbrellaShield>&) {}

void UmbrellaShield::OnTriggerEnter(engine::Collider& other) {
    Bullet* bullet = other.gameObject().GetComponent<Bullet>();
    Player* player = PLAYER->get();
    if (!bullet || !player) return;
    bullet->Bounce(player->transform().forward(), &gameObject(), GameTeam::Player);
}
