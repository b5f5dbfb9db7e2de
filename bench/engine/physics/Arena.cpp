/*
 * Builds a small shooting scene out of real engine objects and runs it frame by frame on a
 * hand-driven clock. The constructor makes the floor, walls, player and shooters under one root;
 * from then on the behaviours do the work: shooters add bullets to that root, bullets fly and
 * remove themselves, and lasers and ground probes query the physics world. They all count into the
 * Stats held by the Arena, through pointers set while the objects are built. The player is made
 * before the shooters, which keep a pointer to its transform.
 */
#include "bench/engine/physics/Arena.h"

#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace arena {
namespace {

using namespace engine;

constexpr float kTwoPi = 2.0f * math::kPi;
constexpr int kPlayerLayer = 8;
constexpr int kBulletLayer = 10;

class ArenaBullet : public Behaviour {
public:
    Stats* stats = nullptr;
    // The delayed destroy limits a bullet's life: 4 s at 8 units per second is 32 units of flight.
    // It needs the world, so Awake must not run before the bullet has been adopted.
    void Awake() override { gameObject().world()->Destroy(&gameObject(), 4.0f); }
    void Update() override { transform().setPosition(transform().position() + transform().forward() * (8.0f * Time::deltaTime())); }
    void OnTriggerEnter(Collider& other) override {
        // Floor tiles carry no such tag, so touching them leaves the bullet alone.
        if (other.CompareTag("Wall")) gameObject().world()->Destroy(&gameObject());
    }
    // Both ways of ending, by age or by wall, are counted here, which is what makes fired minus
    // freed the number alive.
    void OnDestroy() override { ++stats->freed; }
};

class Shooter : public Behaviour {
public:
    Stats* stats = nullptr;
    GameObject* root = nullptr;
    Transform* player = nullptr;
    float timer = 0;

    void Update() override {
        timer += Time::deltaTime();
        if (timer < 0.5f) return;
        // Taking off 0.5 rather than clearing the timer carries the remainder over, so the average
        // rate holds: 0.51 leaves 0.01.
        timer -= 0.5f;
        Vector3 from = transform().position();
        Vector3 aim = player->position() - from;
        // A level aim, turned about the up axis below, keeps the bullets at the height of their
        // shooter.
        aim.y = 0;
        aim = math::Normalize(aim);
        for (float turn : {-20.0f, 0.0f, 20.0f}) Fire(from, math::AngleAxis(turn, math::kUp) * aim);
    }

    void Fire(const Vector3& from, const Vector3& direction) {
        // Built outside the World and adopted whole, the way a template instance arrives.
        auto bullet = std::make_unique<GameObject>("Bullet");
        bullet->setLayer(kBulletLayer);
        // A world position is used as a local one, which relies on the root staying unmoved at the
        // origin.
        bullet->transform().setLocalPosition(from);
        bullet->transform().setLocalRotation(math::LookRotation(direction));
        // Kinematic, because ArenaBullet::Update moves it and the solver should not.
        bullet->AddComponent<Rigidbody>()->setIsKinematic(true);
        auto* sphere = bullet->AddComponent<SphereCollider>();
        sphere->setRadius(0.15f);
        sphere->setIsTrigger(true);
        // Must be set before the bullet can be destroyed, since OnDestroy writes through it.
        bullet->AddComponent<ArenaBullet>()->stats = stats;
        // Ownership passes to the world here. The parent matters too: BulletTransforms looks only
        // at the root's direct children.
        gameObject().world()->Adopt(std::move(bullet), root);
        ++stats->fired;
    }
};

class PlayerDriver : public Behaviour {
public:
    Rigidbody* body = nullptr;
    bool scripted = false;
    void Awake() override { body = GetComponent<Rigidbody>(); }
    void FixedUpdate() override {
        // The angle follows the frame count, not the step count, so it grows by 1.2 radians per
        // game second. At speed 5 the dynamic player's circle has a radius of about 4.2.
        float f = 0.02f * static_cast<float>(Time::frameCount());
        if (scripted) transform().setPosition(Vector3(10.0f * std::cos(f * 0.5f), 0.8f, 10.0f * std::sin(f * 0.5f)));
        else body->setVelocity(Vector3(5.0f * std::cos(f), body->velocity().y, 5.0f * std::sin(f)));
    }
};

class Laser : public Behaviour {
public:
    Transform* player = nullptr;
    Stats* stats = nullptr;
    void Update() override {
        Vector3 origin = transform().position();
        Vector3 direction = math::Normalize(player->position() - origin);
        RaycastHit hit;
        for (int ray = 0; ray < 3; ++ray) {
            if (!Physics::Raycast(origin, direction, hit, 20.0f)) break;
            ++stats->rayHits;
            // The next ray starts just past the last hit and has the full 20 units again, so it
            // can find what lies behind.
            origin = hit.point + direction * 0.01f;
        }
    }
};

class GroundProbes : public Behaviour {
public:
    // Clears bits 8 and 10, so a probe meets neither the player's own capsule nor a passing
    // bullet.
    int mask = Physics::kDefaultRaycastLayers & ~((1 << kPlayerLayer) | (1 << kBulletLayer));
    Stats* stats = nullptr;
    void LateUpdate() override {
        Vector3 p = transform().position();
        for (int d = 0; d < 8; ++d) {
            float angle = kTwoPi * static_cast<float>(d) / 8.0f;
            Vector3 direction(std::cos(angle), 0, std::sin(angle));
            for (int j = 0; j < 10; ++j) {
                // Samples lie 0.6 to 1.86 units from the player. The first one without ground ends
                // its direction, so the number of casts depends on where the floor stops.
                Vector3 q = p + direction * (0.6f + 0.14f * static_cast<float>(j));
                if (!Physics::Linecast(q, q - Vector3(0, 2.5f, 0), mask)) break;
                ++stats->probeHits;
            }
        }
    }
};

void AddBox(GameObject& object, const Vector3& size) { object.AddComponent<BoxCollider>()->setSize(size); }

}  // namespace

Arena::Arena(bool scriptedPlayer) : _clock(std::make_shared<ManualClock>()), _world(std::make_unique<World>(_clock)) {
    RegisterPhysicsTypes();
    World& world = *_world;
    // As the project's layer settings have it, whichever content folder is near.
    world.GetSystem<PhysicsWorld>().IgnoreLayerCollision(kBulletLayer, kBulletLayer);
    _root = world.CreateGameObject("Arena");
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 10; ++k) {
            auto tile = std::make_unique<GameObject>("Tile");
            // Centres run from -36 to 36 in steps of 8, so the 8-unit tiles join into a floor from
            // -40 to 40 with its top at y = 0.
            tile->transform().setLocalPosition(Vector3(-36.0f + 8.0f * i, -0.5f, -36.0f + 8.0f * k));
            AddBox(*tile, Vector3(8, 1, 8));
            world.Adopt(std::move(tile), _root);
        }
    for (int k = 0; k < kWalls; ++k) {
        float angle = kTwoPi * static_cast<float>(k) / kWalls;
        Vector3 out(std::cos(angle), 0, std::sin(angle));
        auto wall = std::make_unique<GameObject>("Wall");
        wall->setTag("Wall");
        wall->transform().setLocalPosition(out * 30.0f + Vector3(0, 1, 0));
        wall->transform().setLocalRotation(math::LookRotation(out));
        // The z axis points outwards, so 0.6 is the thickness. Walls stand about 1.89 apart on the
        // ring and are 2 wide, so neighbours overlap slightly and leave no gap.
        AddBox(*wall, Vector3(2, 2, 0.6f));
        world.Adopt(std::move(wall), _root);
    }
    {
        auto player = std::make_unique<GameObject>("Player");
        player->setLayer(kPlayerLayer);
        player->transform().setLocalPosition(Vector3(0, 1, 0));
        auto* body = player->AddComponent<Rigidbody>();
        body->setConstraints(RigidbodyConstraints::FreezeRotation);
        // The same flag sets the body and the driver: a kinematic body is placed directly, a
        // dynamic one is given a velocity.
        body->setIsKinematic(scriptedPlayer);
        auto* capsule = player->AddComponent<CapsuleCollider>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.6f);
        player->AddComponent<PlayerDriver>()->scripted = scriptedPlayer;
        player->AddComponent<GroundProbes>()->stats = &_stats;
        _player = world.Adopt(std::move(player), _root);
    }
    for (int k = 0; k < kShooters; ++k) {
        float angle = kTwoPi * static_cast<float>(k) / kShooters;
        auto shooter = std::make_unique<GameObject>("Shooter");
        shooter->transform().setLocalPosition(Vector3(std::cos(angle) * 20.0f, 1, std::sin(angle) * 20.0f));
        auto* gun = shooter->AddComponent<Shooter>();
        gun->stats = &_stats;
        gun->root = _root;
        gun->player = &_player->transform();
        // Even shooters get a laser as well, 20 of the 40.
        if (k % 2 == 0) {
            auto* laser = shooter->AddComponent<Laser>();
            laser->player = &_player->transform();
            laser->stats = &_stats;
        }
        world.Adopt(std::move(shooter), _root);
    }
}

Arena::~Arena() = default;

void Arena::Frame() {
    _clock->Advance(1.0 / 60.0);
    _world->Frame();
}

std::vector<Transform*> Arena::BulletTransforms() const {
    std::vector<Transform*> bullets;
    for (const auto& child : _root->children())
        if (child->GetComponent<ArenaBullet>() && !child->isDestroyPending()) bullets.push_back(&child->transform());
    return bullets;
}

std::vector<Vector3> Arena::BulletPositions() const {
    std::vector<Vector3> positions;
    // Keeps the order of BulletTransforms, so without a frame between the two calls their results
    // match index by index.
    for (Transform* bullet : BulletTransforms()) positions.push_back(bullet->position());
    return positions;
}

}  // namespace arena
