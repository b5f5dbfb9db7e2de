#include "game/level/Target.h"

#include "engine/anim/Tweens.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/play/GameFeedback.h"

void Target::Reflect(engine::TypeBuilder<Target>& type) {
    type.Field("_team", &Target::_team)
        .Field("_health", &Target::_health, engine::NotNegative())
        .Field("pole", &Target::pole)
        .Field("target", &Target::target)
        .Field("targetHitVFXPrefab", &Target::targetHitVFXPrefab)
        .Check([](const Target& authored, std::vector<engine::ContentProblem>& problems) {
            if (!authored.target) problems.push_back({"target", "a target needs its disc"});
            if (!authored.GetComponent<engine::Collider>())
                problems.push_back({"", "a target needs a collider on its own object: the sword, bullets and beams find it there"});
        });
}

void Target::Hit(engine::GameObject*, float damage) {
    if (_health <= 0) return;
    _health -= damage;
    if (_health > 0) return;
    SwitchState();
    GameFeedback::PlayEffect(gameObject().world(), "Target", &transform());
    if (target) target->SetActive(false);
    if (pole)
        engine::Tweens::ShakeRotation(pole->transform(), 0.15f, engine::Vector3(45, 0, 45), 30, 60, true,
                                      engine::ShakeMode::Full);
    if (targetHitVFXPrefab && target) {
        Game* game = gameObject().world()->Find<Game>();
        engine::Transform* parent = game && game->map() ? &game->map()->transform() : nullptr;
        engine::Instantiate(*targetHitVFXPrefab, target->transform().position(), engine::math::Identity(), parent);
    }
}
