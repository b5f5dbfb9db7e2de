/*
 * Turns a trigger contact into a call to the bullet's Bounce, passing the player's facing, this
 * object and the Player team; a contact without a Bullet, or with no player in the World, is
 * ignored.
 */
#include "game/combat/UmbrellaShield.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/combat/Bullet.h"
#include "game/combat/PlayerCharacter.h"

void UmbrellaShield::Reflect(engine::TypeBuilder<UmbrellaShield>&) {}

void UmbrellaShield::OnTriggerEnter(engine::Collider& other) {
    Bullet* bullet = other.gameObject().GetComponent<Bullet>();
    PlayerCharacter* player = gameObject().world()->Find<PlayerCharacter>();
    if (!bullet || !player) return;
    bullet->Bounce(player->transform().forward(), &gameObject(), GameTeam::Player);
}
