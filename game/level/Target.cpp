/*
 * Counts damage down and switches the input when the health is used up. While some is left, Hit
 * only jolts the disc, plays a sound and updates the pips; the last blow calls SwitchState, hides
 * the disc and spawns the burst. ShowHitMarks relies on _countsHits, so Awake sets that first.
 */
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
        .Field("hitMarks", &Target::hitMarks)
        .Check([](const Target& authored, std::vector<engine::ContentProblem>& problems) {
            if (!authored.target) problems.push_back({"target", "a target needs its disc"});
            if (!authored.GetComponent<engine::Collider>())
                problems.push_back({"", "a target needs a collider on its own object: the sword, bullets and beams find it there"});
        });
}

void Target::Awake() {
    InputMechanism::Awake();
    // Decided once from the starting health: a target that began with 3 still shows its last pip
    // at 1, while one that began with 1 shows none.
    _countsHits = _health > 1;
    ShowHitMarks();
}

void Target::ShowHitMarks() {
    if (!hitMarks) return;
    engine::Transform& marks = hitMarks->transform();
    // With _health 2 the children 0 and 1 show; a fraction rounds up, so 2.5 shows three.
    for (size_t index = 0; index < marks.childCount(); ++index)
        marks.GetChild(index)->gameObject().SetActive(_countsHits && static_cast<float>(index) < _health);
}

void Target::Hit(engine::GameObject*, float damage) {
    // Once felled, further hits stop here, so the switch is not flipped back.
    if (_health <= 0) return;
    _health -= damage;
    if (_health > 0) {
        // A hit that does not fell it still shows: the disc jolts and a pip goes out.
        ShowHitMarks();
        if (target) engine::Tweens::ShakeRotation(target->transform(), 0.12f, engine::Vector3(20, 0, 20), 20, 60, true,
                                                  engine::ShakeMode::Full);
        GameFeedback::PlayEffect(gameObject().world(), "TargetHit", &transform());
        return;
    }
    ShowHitMarks();
    GameFeedback::HitPause(*gameObject().world());
    SwitchState();
    GameFeedback::PlayEffect(gameObject().world(), "Target", &transform());
    if (target) target->SetActive(false);
    if (pole)
        engine::Tweens::ShakeRotation(pole->transform(), 0.15f, engine::Vector3(45, 0, 45), 30, 60, true,
                                      engine::ShakeMode::Full);
    // The disc is inactive by now, so the burst takes only its position and hangs under the map,
    // or has no parent when there is no map.
    if (targetHitVFXPrefab && target) {
        Game* game = gameObject().world()->Find<Game>();
        engine::Transform* parent = game && game->map() ? &game->map()->transform() : nullptr;
        engine::Instantiate(*targetHitVFXPrefab, target->transform().position(), engine::math::Identity(), parent);
    }
}
