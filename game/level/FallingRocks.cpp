/*
 * Runs an endless cycle of waiting, dropping a rock and bursting it on the ground. The rock's
 * active flag tells the two phases apart: while it is inactive Update counts _timer down, and
 * while it is active Update moves it. One rock object is reused for every fall, so its position
 * and scale are reset before it is shown.
 */
#include "game/level/FallingRocks.h"

#include "engine/anim/Tweens.h"
#include "engine/content/ContentChecks.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/play/GameFeedback.h"

void FallingRocks::Reflect(engine::TypeBuilder<FallingRocks>& type) {
    type.Field("meteor", &FallingRocks::meteor)
        .Field("groundRockHitVFX", &FallingRocks::groundRockHitVFX)
        .Field("impact", &FallingRocks::impact)
        .Field("fallDelay", &FallingRocks::fallDelay, engine::AbovePositive(1.0f))
        .Field("respawnDelay", &FallingRocks::respawnDelay, engine::NotNegative())
        .Field("height", &FallingRocks::height, engine::NotNegative())
        .Check([](const FallingRocks& rocks, std::vector<engine::ContentProblem>& problems) {
            if (!rocks.meteor)
                problems.push_back({"meteor", "a falling-rock spot needs its rock"});
            else if (rocks.meteor->parent() != &rocks.gameObject())
                problems.push_back({"meteor", "the rock must be a direct child: it falls in the spot's own space"});
        });
}

void FallingRocks::Awake() {
    VNBehaviour::Awake();
    // A random turn about the marker's own z axis keeps several spots from looking alike.
    if (impact) impact->transform().Rotate(engine::Vector3(0, 0, 1), engine::Random::Range(0.0f, 360.0f), engine::Space::Self);
    _timer = respawnDelay;
    // Content the checks refused was reported when it was read; here it just does nothing.
    _refused = !engine::PassesContentChecks(*this);
    if (meteor) meteor->SetActive(false);
}

void FallingRocks::Update() {
    if (_refused || !meteor) return;
    engine::Transform& rock = meteor->transform();
    float deltaTime = engine::Time::deltaTime();
    // A rock shown in this frame falls through to the movement below, so it takes its first step
    // at once.
    if (!meteor->activeSelf()) {
        _timer -= deltaTime;
        if (_timer > 0) return;
        rock.setLocalPosition(engine::Vector3(0, height, 0));
        // The scale goes to zero before the tween starts, because the last fall left the rock at
        // full size.
        rock.setLocalScale(engine::Vector3(0, 0, 0));
        engine::Tweens::Scale(rock, engine::Vector3(1, 1, 1), 0.3f).SetEase(engine::Ease::Linear);
        meteor->SetActive(true);
    }
    // The speed is height / fallDelay: a height of 10 and a delay of 2 give 5 units per second, or
    // 0.1 in a frame of 0.02 s.
    rock.setLocalPosition(rock.localPosition() + engine::Vector3(0, -1, 0) * (height / fallDelay * deltaTime));
    // A long frame can carry the rock below the ground, so the test is for at or below 0, not
    // equality. The rock is hidden in that same frame.
    if (rock.localPosition().y <= 0) {
        meteor->SetActive(false);
        if (groundRockHitVFX) groundRockHitVFX->Play();
        GameFeedback::PlayEffect(gameObject().world(), "RockImpact", &transform());
        // The wait restarts in full from the landing, so one cycle lasts roughly fallDelay plus
        // respawnDelay.
        _timer = respawnDelay;
    }
}

void FallingRocks::OnDestroy() {
    // The growth tween works on the rock's transform and may still be running when the spot is
    // destroyed.
    if (meteor) engine::Tweens::Kill(meteor->transform());
    VNBehaviour::OnDestroy();
}
