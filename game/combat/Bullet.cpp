#include "game/combat/Bullet.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/play/GameFeedback.h"
#include "game/play/GameStage.h"
#include "game/play/LevelTrace.h"

void Bullet::Reflect(engine::TypeBuilder<Bullet>& type) {
    type.Field("moveSpeed", &Bullet::moveSpeed, engine::NotNegative())
        .Field("hitParticlePrefab", &Bullet::hitParticlePrefab)
        .Field("lifetime", &Bullet::lifetime, engine::NotNegative())
        .Field("team", &Bullet::team);
}

void Bullet::Awake() {
    VNBehaviour::Awake();
    engine::Destroy(&gameObject(), lifetime);
}

void Bullet::Update() {
    engine::Transform& self = transform();
    self.setPosition(self.position() + self.forward() * (moveSpeed * engine::Time::deltaTime()));
}

void Bullet::OnTriggerEnter(engine::Collider& other) {
    // Level geometry stops the bullet, and a damageable thing there may still take the hit.
    if (other.CompareTag("Level")) Consume();
    if (_damagedSomething) return;
    IDamageable* damageable = other.gameObject().GetComponent<IDamageable>();
    if (!damageable || damageable->health() <= 0 || damageable->team() == team) return;
    damageable->Hit(&gameObject(), 1);
    _damagedSomething = true;
    Consume();
}

void Bullet::Bounce(const engine::Vector3& newForward, engine::GameObject* source, GameTeam newTeam) {
    if (source == _lastBounceSource.get()) return;
    transform().setForward(newForward);
    _lastBounceSource = source;
    team = newTeam;
    LevelTrace::Record("bounce", {{"object", gameObject().name()}});
}

void Bullet::Consume() {
    engine::Destroy(&gameObject());
    GameStage* stage = gameObject().world()->Find<GameStage>();
    engine::Transform* parent = stage ? &stage->transform() : nullptr;
    engine::GameObject* spark = nullptr;
    if (hitParticlePrefab)
        spark = engine::Instantiate(*hitParticlePrefab, transform().position(), engine::math::Identity(), parent);
    // The bullet goes at the end of the frame; its spark outlasts the short clip.
    GameFeedback::PlayEffect(gameObject().world(), "BulletImpact", spark ? &spark->transform() : nullptr);
}
