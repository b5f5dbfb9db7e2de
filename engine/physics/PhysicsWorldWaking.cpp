// Waking resting bodies when static colliders come or go. A dynamic body that has rested for a
// while sleeps, static colliders always sleep, and Bullet tests no pair of two sleeping objects:
// a trigger moved onto a resting body, or a wall pushed into it, would go unnoticed. So whatever
// static collider arrives (moved, turned, rescaled, switched on) or leaves (a floor switched off)
// wakes the resting bodies its box meets, before the step that must see them.
#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/LayeredBroadphase.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

struct SleeperWaker final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        btRigidBody* body = btRigidBody::upcast(object);
        if (body && !body->isStaticOrKinematicObject() && !body->isActive()) body->activate(true);
        return true;
    }
};

}  // namespace

bool PhysicsWorld::AnyBodySleeping() const {
    for (const Rigidbody* body : _simulated)
        if (!body->_isKinematic && !body->_body->isActive()) return true;
    return false;
}

void PhysicsWorld::WakeSleepersAround(const btCollisionObject& object) {
    if (!object.isStaticObject() || !object.getBroadphaseHandle()) return;
    btVector3 min, max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    SleeperWaker waker;
    _broadphase->aabbTest(min, max, waker);
}

}  // namespace engine
