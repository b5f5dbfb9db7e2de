#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;

namespace engine {

class CharacterJoint;
class Collider;
class LayeredBroadphase;
class Rigidbody;
class Transform;

/// The physics of one World, on Bullet. Each fixed step, after the FixedUpdates, it moves static
/// colliders, triggers and kinematic bodies to their transforms, steps the simulation, writes
/// the poses of dynamic bodies to their transforms and delivers the contacts that began or ended.
/// Components register themselves; game code uses Physics (queries) and the components.
class PhysicsWorld final : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void FixedStep(float fixedDeltaTime) override;

    /// Units per second squared; starts from the project's settings.
    const Vector3& gravity() const { return _settings.gravity; }
    void setGravity(const Vector3& gravity);
    /// What QueryTriggerInteraction::UseGlobal means in this World.
    bool queriesHitTriggers() const { return _settings.queriesHitTriggers; }
    void setQueriesHitTriggers(bool hit) { _settings.queriesHitTriggers = hit; }
    /// Stops (or lets) colliders on layers a and b meet; takes effect at the next step.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const { return !_settings.LayersMeet(a, b); }
    /// Length of the physics step the drag settings are tuned for, in seconds.
    float stepLength() const { return _stepLength; }

    /// The nearest collider along the ray within maxDistance on the layers of `layerMask`; rays
    /// that start inside a collider do not hit it.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers) const;
    /// Every collider along the ray, nearest first, into `hits` (cleared first).
    void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                    QueryTriggerInteraction triggers, std::vector<RaycastHit>& hits) const;
    /// The ray against one collider alone, whatever its layer, trigger or not.
    bool CastAtCollider(const Collider& collider, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance) const;
    /// Every collider on the layers of `layerMask` whose world box meets `bounds`, into `found`.
    void CollidersInBounds(const Bounds& bounds, int layerMask, QueryTriggerInteraction triggers,
                           std::vector<Collider*>& found) const;

    size_t colliderCount() const { return _colliderCount; }
    size_t simulatedBodyCount() const { return _simulated.size(); }
    btDiscreteDynamicsWorld& bulletWorld() { return *_world; }

    /// The collider behind a Bullet object; `childIndex` picks the child of a body's compound.
    static Collider* ColliderOf(const btCollisionObject& object, int childIndex);
    /// The solid colliders of a body, in its compound's order.
    static const std::vector<Collider*>& ChildrenOf(const Rigidbody& body);

    // Called by the components.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RefreshCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void RefreshBody(Rigidbody& body);
    void AddJoint(CharacterJoint& joint);
    void RemoveJoint(CharacterJoint& joint);
    void RebuildJoint(CharacterJoint& joint);

    /// One cast in progress (see PhysicsWorldQueries.cpp).
    struct Ray;

private:
    class LayerFilter;

    Rigidbody* OwnerBody(const Collider& collider) const;
    /// The Bullet object a collider is part of (its own, or its body's), or null outside the world.
    static const btCollisionObject* ObjectOf(const Collider& collider);
    void AddOwnObject(Collider& collider, Rigidbody* body);
    void RemoveOwnObject(Collider& collider);
    void AddChild(Rigidbody& body, Collider& collider);
    void RemoveChild(Rigidbody& body, Collider& collider);
    void UpdateBodyPresence(Rigidbody& body);
    void UpdateMass(Rigidbody& body);
    void CreateBulletBody(Rigidbody& body);
    void InsertSimulated(Rigidbody& body);
    void RemoveSimulated(Rigidbody& body);
    void DetachJointsOf(Rigidbody& body);
    bool BuildJoint(CharacterJoint& joint);
    void DestroyJoint(CharacterJoint& joint);
    void ReinsertAll();
    void RefileLayer(Collider& collider, int layer);
    void SyncColliders(uint32_t round, bool layersChanged);
    void SyncBodies(uint32_t round, bool layersChanged);
    void WriteBackBodies();
    void CastRay(Ray& ray) const;
    bool AnyBodySleeping() const;
    /// Wakes the sleeping dynamic bodies whose boxes meet a static object's box where it is now.
    void WakeSleepersAround(const btCollisionObject& object);

    PhysicsSettings _settings;
    float _stepLength = 0.02f;
    std::unique_ptr<LayerFilter> _filter;
    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<LayeredBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    ContactTracker _contacts;

    World* _owner = nullptr;              // the World of the components registered here
    std::vector<Collider*> _own;          // colliders with their own collision object
    /// What the step needs of each own-object collider, in _own's order and side by side, so that
    /// reading what moved touches little memory beyond the transforms themselves.
    struct OwnSync {
        const Transform* transform;
        btCollisionObject* object;
        Vector3 center;  // the collider's, fixed while it is in the world
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
    };
    std::vector<OwnSync> _ownSync;
    std::vector<Rigidbody*> _simulated;   // bodies in the Bullet world, parents before children
    std::vector<CharacterJoint*> _joints;
    size_t _colliderCount = 0;
    int _nextBodyId = 1;
    uint64_t _layersFiledAt = 0;  // GameObject::layerChangeCount() when every layer was last filed
    bool _filtersChanged = false;
    bool _jointsPending = false;
};

}  // namespace engine
