// One 50 Hz physics step of the arena with its bullets in flight, through the engine (transform
// sync, Bullet step, pose write-back, contact tracking and callbacks) and through bare Bullet with
// the same objects, groups and a scan of the touching pairs. The ratio is the engine's overhead.
// Moving the bullets between steps, which is the game's work, is left out of the timing.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench/engine/physics/Arena.h"
#include "bench/support/Smoke.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayeredBroadphase.h"
#include "engine/physics/ObjectTags.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr float kStep = 0.02f;
// Bullets fired over 5 s, past their 4 s lifetime: steady. A smoke run fires for half a second.
const int kWarmUpFrames = SmokeRun() ? 30 : 300;
// Each step nudges every bullet forward or back, so the scene moves but stays where it is.
constexpr float kNudge = 0.16f;

void EngineStep(benchmark::State& state) {
    arena::Arena scene;
    for (int i = 0; i < kWarmUpFrames; ++i) scene.Frame();
    std::vector<engine::Transform*> bullets = scene.BulletTransforms();
    std::vector<engine::Vector3> directions;
    for (engine::Transform* bullet : bullets) directions.push_back(bullet->forward() * kNudge);
    auto& physics = scene.world().GetSystem<engine::PhysicsWorld>();
    auto* body = scene.player().GetComponent<engine::Rigidbody>();
    float sign = 1, f = 0;
    for (auto _ : state) {
        // Moving the objects is the game's work, not the step's: outside the timing on both sides.
        state.PauseTiming();
        for (size_t i = 0; i < bullets.size(); ++i)
            bullets[i]->setPosition(bullets[i]->position() + directions[i] * sign);
        sign = -sign;
        f += 0.02f;
        body->setVelocity(engine::Vector3(5 * std::cos(f), body->velocity().y, 5 * std::sin(f)));
        state.ResumeTiming();
        physics.FixedStep(kStep);
    }
    state.counters["bullets"] = static_cast<double>(bullets.size());
}
BENCHMARK(EngineStep)->Unit(benchmark::kMicrosecond);

// The same scene built straight in Bullet, with Bullet's own broadphase or with the engine's
// (objects tagged with their layer the way the engine tags them).
struct BareArena {
    enum Group { kStatic = 1, kTrigger = 2, kDynamic = 4 };
    static constexpr int kBulletLayer = 10;
    engine::PhysicsSettings settings;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    std::unique_ptr<btBroadphaseInterface> broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape tileShape{btVector3(4, 0.5f, 4)};
    btBoxShape wallShape{btVector3(1, 1, 0.3f)};
    btSphereShape bulletShape{0.15f};
    btCapsuleShape playerShape{0.3f, 1.0f};
    std::vector<std::unique_ptr<btCollisionObject>> statics, bullets;
    std::unique_ptr<btDefaultMotionState> playerMotion;
    std::unique_ptr<btRigidBody> player;

    void AddStatic(btCollisionShape& shape, const btTransform& pose) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(pose);
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        object->forceActivationState(ISLAND_SLEEPING);
        object->setUserIndex2(engine::physics_detail::kColliderObject);
        world.addCollisionObject(object.get(), kStatic, kTrigger | kDynamic);
        statics.push_back(std::move(object));
    }

    enum class Broadphase { Tree, Sweep, Layered };
    std::unique_ptr<btBroadphaseInterface> Make(Broadphase kind) {
        switch (kind) {
            case Broadphase::Tree: return std::make_unique<btDbvtBroadphase>();
            case Broadphase::Sweep: return std::make_unique<btAxisSweep3>(btVector3(-50, -10, -50), btVector3(50, 10, 50));
            default: return std::make_unique<engine::LayeredBroadphase>(settings);
        }
    }

    BareArena(const std::vector<engine::Vector3>& bulletPositions, Broadphase kind)
        : broadphase(Make(kind)), world(&dispatcher, broadphase.get(), &solver, &configuration) {
        settings.SetLayersMeet(kBulletLayer, kBulletLayer, false);
        world.setForceUpdateAllAabbs(false);
        for (int i = 0; i < 10; ++i)
            for (int k = 0; k < 10; ++k)
                AddStatic(tileShape, btTransform(btQuaternion::getIdentity(), btVector3(-36.0f + 8 * i, -0.5f, -36.0f + 8 * k)));
        for (int k = 0; k < 100; ++k) {
            float angle = 2 * SIMD_PI * k / 100;
            btVector3 out(std::cos(angle), 0, std::sin(angle));
            // Turned so that its thin z axis points out from the centre.
            btQuaternion turn(btVector3(0, 1, 0), std::atan2(out.x(), out.z()));
            AddStatic(wallShape, btTransform(turn, out * 30 + btVector3(0, 1, 0)));
        }
        for (const engine::Vector3& p : bulletPositions) {
            auto bullet = std::make_unique<btCollisionObject>();
            bullet->setCollisionShape(&bulletShape);
            bullet->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            bullet->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            bullet->forceActivationState(DISABLE_DEACTIVATION);
            bullet->setUserIndex(kBulletLayer);
            bullet->setUserIndex2(engine::physics_detail::kColliderObject);
            world.addCollisionObject(bullet.get(), kTrigger, kStatic | kDynamic);
            bullets.push_back(std::move(bullet));
        }
        playerMotion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.8f, 0)));
        btVector3 inertia;
        playerShape.calculateLocalInertia(1, inertia);
        player = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, playerMotion.get(), &playerShape, inertia));
        player->setAngularFactor(0);
        world.addRigidBody(player.get(), kDynamic, kStatic | kTrigger | kDynamic);
    }

    // What a game needs from a step at least: which pairs touch.
    int TouchingPairs() {
        int touching = 0;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            for (int p = 0; p < manifold->getNumContacts(); ++p)
                if (manifold->getContactPoint(p).getDistance() < 0) {
                    ++touching;
                    break;
                }
        }
        return touching;
    }
};

void BareStep(benchmark::State& state, BareArena::Broadphase kind) {
    arena::Arena scene;
    for (int i = 0; i < kWarmUpFrames; ++i) scene.Frame();
    std::vector<engine::Vector3> positions = scene.BulletPositions();
    std::vector<btVector3> directions;
    for (engine::Transform* bullet : scene.BulletTransforms()) {
        engine::Vector3 d = bullet->forward() * kNudge;
        directions.emplace_back(d.x, d.y, d.z);
    }
    BareArena bare(positions, kind);
    float sign = 1, f = 0;
    int touching = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < bare.bullets.size(); ++i) {
            btTransform& pose = bare.bullets[i]->getWorldTransform();
            pose.setOrigin(pose.getOrigin() + directions[i] * sign);
        }
        sign = -sign;
        f += 0.02f;
        btVector3 v = bare.player->getLinearVelocity();
        bare.player->setLinearVelocity(btVector3(5 * std::cos(f), v.y(), 5 * std::sin(f)));
        bare.player->activate(true);
        state.ResumeTiming();
        bare.world.stepSimulation(kStep, 0, kStep);
        touching += bare.TouchingPairs();
    }
    benchmark::DoNotOptimize(touching);
    state.counters["bullets"] = static_cast<double>(bare.bullets.size());
}
void BareBulletStep(benchmark::State& state) { BareStep(state, BareArena::Broadphase::Tree); }
BENCHMARK(BareBulletStep)->Unit(benchmark::kMicrosecond);

// Bullet's sweep-and-prune broadphase, which keeps a tree beside it for casts.
void BareBulletSweepStep(benchmark::State& state) { BareStep(state, BareArena::Broadphase::Sweep); }
BENCHMARK(BareBulletSweepStep)->Unit(benchmark::kMicrosecond);

// Bare Bullet with the engine's broadphase: the engine's own overhead, with the same structure.
void BareBulletLayeredStep(benchmark::State& state) { BareStep(state, BareArena::Broadphase::Layered); }
BENCHMARK(BareBulletLayeredStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
