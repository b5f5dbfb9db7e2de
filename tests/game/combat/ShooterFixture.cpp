/*
 * Sets up the ground and the player for shooter tests and passes the common calls on to the combat
 * world it wraps. Tests place targets and the player in world coordinates.
 */
#include "tests/game/combat/ShooterFixture.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

// The ground spans z from -4 to 26, and its top lies at y = 0, the height at which the player is
// placed.
ShooterFixture::ShooterFixture() {
    // The first map's lane, 10 wide and 30 long from just behind the spawner at the origin.
    app.Box("Ground", engine::Vector3(0, -0.5f, 11) - CombatWorld::kArena, engine::Vector3(10, 1, 30));
    PlacePlayer(engine::Vector3(0, 0, 0));
}

StageStandIn& ShooterFixture::game() const { return app.game(); }
PlayerStandIn& ShooterFixture::player() const { return app.player(); }
engine::GameObject& ShooterFixture::map() const { return app.map(); }

engine::GameObject* ShooterFixture::Spawn(const std::string& path, const engine::Vector3& position, float yaw) {
    return app.Spawn(path, position, yaw);
}

Dummy* ShooterFixture::Target(const engine::Vector3& position, const engine::Vector3& size, GameTeam team) {
    engine::GameObject* object = app.test().world().CreateGameObject("Target", &map());
    object->transform().setPosition(position);
    object->AddComponent<engine::BoxCollider>()->setSize(size);
    Dummy* dummy = object->AddComponent<Dummy>();
    dummy->_team = team;
    return dummy;
}

// Yaw is in degrees about the vertical axis: 0 faces +z and 90 faces +x. Velocity is zeroed so
// that motion from before the move does not carry on from the new spot.
void ShooterFixture::PlacePlayer(const engine::Vector3& position, float yaw) {
    engine::Transform& transform = player().transform();
    transform.SetPositionAndRotation(position, engine::math::Euler(0, yaw, 0));
    if (auto* body = player().GetComponent<engine::Rigidbody>()) body->setVelocity(engine::Vector3(0));
}
