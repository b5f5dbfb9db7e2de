#include "game/combat/UmbrellaShield.h"

void UmbrellaShield::Reflect(engine::TypeBuilder<UmbrellaShield>&) {}
