#include "tests/game/combat/ShooterFixture.h"

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/player/Player.h"

ShooterFixture::ShooterFixture() {
    app.test().StepFrames(2);
    EXPECT_TRUE(app.Press("bPlay"));
    app.test().StepFrame();
    EXPECT_EQ(game().state(), States::Playing);
}

Game& ShooterFixture::game() const { return *VNBehaviour::GAME->get(); }
Player& ShooterFixture::player() const { return *VNBehaviour::PLAYER->get(); }
engine::GameObject& ShooterFixture::map() const { return game().map()->gameObject(); }

engine::GameObject* ShooterFixture::Spawn(const std::string& path, const engine::Vector3& position, float yaw) {
    auto prefab = engine::Resources::Load<engine::Template>(path);
    EXPECT_TRUE(prefab) << path;
    if (!prefab) return nullptr;
    return engine::Instantiate(*prefab, position, engine::math::Euler(0, yaw, 0), &map().transform());
}

Dummy* ShooterFixture::Target(const engine::Vector3& position, const engine::Vector3& size, GameTeam team) {
    engine::GameObject* object = app.test().world().CreateGameObject("Target", &map());
    object->transform().setPosition(position);
    object->AddComponent<engine::BoxCollider>()->setSize(size);
    Dummy* dummy = object->AddComponent<Dummy>();
    dummy->_team = team;
    return dummy;
}

void ShooterFixture::PlacePlayer(const engine::Vector3& position, float yaw) {
    engine::Transform& transform = player().transform();
    transform.SetPositionAndRotation(position, engine::math::Euler(0, yaw, 0));
    if (auto* body = player().GetComponent<engine::Rigidbody>()) body->setVelocity(engine::Vector3(0));
}
