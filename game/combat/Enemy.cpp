/*
 * Reflects no fields beyond those Character declares.
 */
#include "game/combat/Enemy.h"

void Enemy::Reflect(engine::TypeBuilder<Enemy>&) {}
