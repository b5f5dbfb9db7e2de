#include <btBulletDynamicsCommon.h>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using Events = std::vector<std::string>;

// Casts skip trees by layer, so a layer changed since the last step must still count at once.
TEST_F(PhysicsTest, ALayerChangedSinceTheLastStepCountsInCastsAtOnce) {
    auto* plate = Box("Plate", Vector3(0, 1, 0), Vector3(2, 0.2f, 2));
    plate->gameObject().setLayer(8);
    world.StepFrames(2);
    plate->gameObject().setLayer(9);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 10.0f, 1 << 8));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 10.0f, 1 << 9));
    EXPECT_EQ(hit.collider, plate);
    world.StepFrames(1);
    EXPECT_TRUE(Physics::Linecast(Vector3(0, 5, 0), Vector3(0, -5, 0), 1 << 9));
    EXPECT_FALSE(Physics::Linecast(Vector3(0, 5, 0), Vector3(0, -5, 0), 1 << 8));
}

// Bullets on a layer that never meets itself, moving in small steps and in one jump, meet the
// static zone and the kinematic block they pass through and never each other.
TEST_F(PhysicsTest, ObjectsOfEveryKindStillMeetAcrossLayersWhileSelfIgnoringOnesNeverMeet) {
    Physics::IgnoreLayerCollision(10, 10);
    auto* zone = Box("Zone", Vector3(0, 0, 5), Vector3(2, 2, 2), BodyKind::None, true);
    Box("Block", Vector3(0, 0, 10), Vector3(2, 2, 2), BodyKind::Kinematic);
    std::vector<Recorder*> logs;
    std::vector<SphereCollider*> bullets;
    for (int i = 0; i < 6; ++i) {
        auto* bullet = Sphere("Bullet", Vector3(0.01f * static_cast<float>(i), 0, 0), 0.2f, BodyKind::Kinematic, true);
        bullet->gameObject().setLayer(10);
        logs.push_back(Record(bullet));
        bullets.push_back(bullet);
    }
    Recorder* zoneLog = Record(zone);
    for (int step = 0; step < 50; ++step) {  // through the zone, short of the block
        for (auto* bullet : bullets) bullet->transform().setPosition(bullet->transform().position() + Vector3(0, 0, 0.16f));
        world.StepFrames(1, 0.02);
    }
    for (auto* bullet : bullets) bullet->transform().setPosition(Vector3(0, 0, 10));  // one jump into the block
    world.StepFrames(2, 0.02);
    for (Recorder* log : logs)
        EXPECT_EQ(log->events, (Events{"TriggerEnter Zone", "TriggerExit Zone", "TriggerEnter Block"}));
    EXPECT_EQ(zoneLog->Count("TriggerEnter Bullet"), 6);
}

// Bullet's own cast and box query, which do not go through the engine's filters, see every tree.
TEST_F(PhysicsTest, BulletsOwnQueriesSeeEveryKindOfObject) {
    Floor();
    Box("Zone", Vector3(3, 1, 0), Vector3(1, 1, 1), BodyKind::None, true);
    Sphere("Ball", Vector3(-3, 1, 0), 0.5f, BodyKind::Dynamic);
    world.StepFrames(1);
    btDiscreteDynamicsWorld& bullet = world.world().GetSystem<PhysicsWorld>().bulletWorld();
    for (float x : {0.0f, 3.0f, -3.0f}) {
        btCollisionWorld::ClosestRayResultCallback closest(btVector3(x, 5, 0), btVector3(x, -5, 0));
        closest.m_collisionFilterGroup = -1;  // every group: static objects only answer casts of other groups
        bullet.rayTest(btVector3(x, 5, 0), btVector3(x, -5, 0), closest);
        EXPECT_TRUE(closest.hasHit()) << x;
    }
    struct Count : btBroadphaseAabbCallback {
        int seen = 0;
        bool process(const btBroadphaseProxy*) override { return ++seen, true; }
    } count;
    bullet.getBroadphase()->aabbTest(btVector3(-10, -2, -10), btVector3(10, 3, 10), count);
    EXPECT_EQ(count.seen, 3);
}

}  // namespace
}  // namespace physics_test
