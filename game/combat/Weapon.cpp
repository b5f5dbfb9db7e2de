/*
 * Runs the content checks once at creation and keeps a refusal in a flag, which the concrete guns
 * test first in Shoot.
 */
#include "game/combat/Weapon.h"

#include "engine/content/ContentChecks.h"

void Weapon::Reflect(engine::TypeBuilder<Weapon>&) {}

void Weapon::Awake() {
    VNBehaviour::Awake();
    _refused = !engine::PassesContentChecks(*this);
}
