/*
 * Runs the shooter's cycle from Update: a range test gates it, the first frame in range starts a
 * wind-up, and a countdown ends in the virtual ShootAnimation. Here that only sets an animator
 * trigger, and Shoot fires the gun when the clip's event calls it. The laser shooter also changes
 * _shootTimer and _playerDetected, so their meaning must hold for both classes.
 */
#include "game/combat/EnemyShooter.h"

#include "engine/anim/Animator.h"
#include "engine/content/ContentChecks.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/combat/GunLine.h"
#include "game/combat/PlayerCharacter.h"
#include "game/combat/ShootDelayIndicator.h"
#include "game/combat/WeaponGun.h"
#include "game/play/GameFeedback.h"
#include "game/play/LevelTrace.h"

const int EnemyShooter::AIM = engine::Animator::StringToHash("Aim");
const int EnemyShooter::SHOOT = engine::Animator::StringToHash("Shoot");

void EnemyShooter::Reflect(engine::TypeBuilder<EnemyShooter>& type) {
    // The wind-up divides by shootCooldown, and a shooter without one would fire every frame.
    type.Field("detectionRange", &EnemyShooter::detectionRange, engine::NotNegative())
        .Field("shootCooldown", &EnemyShooter::shootCooldown, engine::AbovePositive(1.5f))
        .Field("weapon", &EnemyShooter::weapon)
        .Field("windUpEffect", &EnemyShooter::windUpEffect)
        .Check([](const EnemyShooter& shooter, std::vector<engine::ContentProblem>& problems) {
            if (!shooter.weapon) problems.push_back({"weapon", "an enemy shooter needs a weapon"});
        });
}

void EnemyShooter::Awake() {
    Enemy::Awake();
    // Kept as a flag because Shoot tests it too, and an animation event reaches Shoot without
    // passing through Update.
    _refused = !engine::PassesContentChecks(*this);
    _gunLine = GetComponentInChildren<GunLine>();
    _shootDelayIndicator = GetComponentInChildren<ShootDelayIndicator>();
    ShowIndicator(false);
}

void EnemyShooter::Update() {
    // Returning before the countdown leaves _shootTimer as it is, so an interrupted wind-up goes
    // on from where it stopped.
    if (_refused || !_play.playing()) return;
    bool inRange = PlayerInRange();
    if (animator) animator->SetBool(AIM, inRange);
    if (_gunLine) _gunLine->gameObject().SetActive(inRange);
    if (!inRange) {
        // Clearing this discards the wind-up: the next frame in range counts as a new detection
        // and resets the timer to the full cooldown.
        _playerDetected = false;
        ShowIndicator(false);
        return;
    }
    if (!_playerDetected) {
        _playerDetected = true;
        _shootTimer = shootCooldown;
        ShowIndicator(true);
        WindUpStarted();
    }
    engine::Transform& self = transform();
    // PlayerInRange returns true only after finding a player, so the result is used here without a
    // null test.
    engine::Vector3 player = gameObject().world()->Find<PlayerCharacter>()->transform().position();
    self.LookAt(engine::Vector3(player.x, self.position().y, player.z));
    if (_gunLine) _gunLine->SetLine(self.forward());
    _shootTimer -= engine::Time::deltaTime();
    // With a cooldown of 1.5 and 0.6 seconds left, the fill is 1 - 0.4 = 0.6.
    if (_shootDelayIndicator) _shootDelayIndicator->UpdateFill(1 - _shootTimer / shootCooldown);
    if (_shootTimer <= 0) {
        // An override may add to _shootTimer as well; the cooldown below is added on top of it.
        ShootAnimation();
        _shootTimer += shootCooldown;  // the overshoot is carried into the next wind-up
    }
}

bool EnemyShooter::PlayerInRange() const {
    PlayerCharacter* player = gameObject().world()->Find<PlayerCharacter>();
    if (!player) return false;
    engine::Vector3 offset = player->transform().position() - transform().position();
    // Squares are compared to avoid a root: an offset of (3, 0, 4) gives 25, which is just inside
    // a range of 5.
    return engine::math::SqrMagnitude(offset) <= detectionRange * detectionRange;
}

void EnemyShooter::ShootAnimation() {
    if (animator) animator->SetTrigger(SHOOT);
}

void EnemyShooter::Shoot() {
    if (_refused || !weapon || gameObject().isDestroyPending()) return;
    // The trace says what happened: a gun that fired nothing wrote no shot.
    if (weapon->Shoot(transform())) LevelTrace::Record("shot", {{"object", gameObject().name()}});
}

void EnemyShooter::WindUpStarted() {
    if (windUpEffect.empty()) return;
    LevelTrace::Record("windup", {{"object", gameObject().name()}});
    GameFeedback::PlayEffect(gameObject().world(), windUpEffect, &transform());
}

void EnemyShooter::ShowIndicator(bool shown) {
    if (_shootDelayIndicator) _shootDelayIndicator->gameObject().SetActive(shown);
}
