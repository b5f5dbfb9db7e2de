#include "game/combat/Weapon.h"

void Weapon::Reflect(engine::TypeBuilder<Weapon>&) {}
