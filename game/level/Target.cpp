#include "game/level/Target.h"

#include "engine/anim/Tweens.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Transform.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"

void Target::Reflect(engine::TypeBuilder<Target>& type) {
    type.Field("_team", &Target::_team)
        .Field("_health", &Target::_health)
        .Field("pole", &Target::pole)
        .Field("target", &Target::target)
        .Field("targetHitVFXPrefab", &Target::targetHitVFXPrefab);
}

void Target::Hit(engine::GameObject*, float damage) {
    if (_health <= 0) return;
    _health -= damage;
    if (_health > 0) return;
    SwitchState();
    if (target) target->SetActive(false);
    if (pole)
        engine::Tweens::ShakeRotation(pole->transform(), 0.15f, engine::Vector3(45, 0, 45), 30, 60, true,
                                      engine::ShakeMode::Full);
    if (targetHitVFXPrefab && target) {
        Game* game = GAME->get();
        engine::Transform* parent = game && game->map() ? &game->map()->transform() : nullptr;
        engine::Instantiate(*targetHitVFXPrefab, target->transform().position(), engine::math::Identity(), parent);
    }
}
