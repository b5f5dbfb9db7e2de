/*
 * Moves a bullet each frame and settles what it touches. A trigger contact either passes
 * unnoticed, hurts a target, or ends the flight through Consume, while Bounce redirects the bullet
 * and changes its side. Impact and bounce effects both go through Flash, which pairs a spawned
 * template with a sound.
 */
#include "game/combat/Bullet.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "framework/services/VibrationManager.h"
#include "game/play/GameFeedback.h"
#include "game/play/GameStage.h"
#include "game/play/LevelTrace.h"

void Bullet::Reflect(engine::TypeBuilder<Bullet>& type) {
    type.Field("moveSpeed", &Bullet::moveSpeed, engine::NotNegative())
        .Field("hitParticlePrefab", &Bullet::hitParticlePrefab)
        .Field("bounceFlashPrefab", &Bullet::bounceFlashPrefab)
        .Field("lifetime", &Bullet::lifetime, engine::NotNegative())
        .Field("team", &Bullet::team);
}

void Bullet::Awake() {
    VNBehaviour::Awake();
    engine::Destroy(&gameObject(), lifetime);
}

void Bullet::Update() {
    engine::Transform& self = transform();
    // Scaling by the frame time keeps the speed independent of frame rate: 20 units per second
    // over a 0.02 s frame moves 0.4.
    self.setPosition(self.position() + self.forward() * (moveSpeed * engine::Time::deltaTime()));
}

void Bullet::OnTriggerEnter(engine::Collider& other) {
    // Level geometry stops the bullet, and a damageable thing there may still take the hit.
    if (other.CompareTag("Level")) Consume();
    if (_damagedSomething) return;
    IDamageable* damageable = other.gameObject().GetComponent<IDamageable>();
    // Dead targets and the bullet's own side are ignored without consuming it, so it flies on
    // through them.
    if (!damageable || damageable->health() <= 0 || damageable->team() == team) return;
    damageable->Hit(&gameObject(), 1);
    _damagedSomething = true;
    Consume();
}

void Bullet::Bounce(const engine::Vector3& newForward, engine::GameObject* source, GameTeam newTeam) {
    if (source == _lastBounceSource.get()) return;
    transform().setForward(newForward);
    _lastBounceSource = source;
    // OnTriggerEnter compares against this team, so a returned bullet can hurt enemies and passes
    // through the player.
    team = newTeam;
    LevelTrace::Record("bounce", {{"object", gameObject().name()}});
    Flash(bounceFlashPrefab, "Bounce");
    if (newTeam == GameTeam::Player)
        if (Varnel::Pubkit::VibrationManager* haptics = GameFeedback::Haptics(gameObject().world())) haptics->LightImpact();
}

engine::GameObject* Bullet::Flash(const std::shared_ptr<engine::Template>& prefab, const std::string& effect) {
    GameStage* stage = gameObject().world()->Find<GameStage>();
    // Parented to the stage, not the bullet, so the flash survives the bullet's removal.
    engine::Transform* parent = stage ? &stage->transform() : nullptr;
    engine::GameObject* flash = nullptr;
    if (prefab) flash = engine::Instantiate(*prefab, transform().position(), engine::math::Identity(), parent);
    // The flash outlasts the short clip; the bullet may not.
    GameFeedback::PlayEffect(gameObject().world(), effect, flash ? &flash->transform() : nullptr);
    return flash;
}

void Bullet::Consume() {
    // Removal waits for the end of the frame, so Flash can still read the bullet's position.
    engine::Destroy(&gameObject());
    Flash(hitParticlePrefab, "BulletImpact");
}
