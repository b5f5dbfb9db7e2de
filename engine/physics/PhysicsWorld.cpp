/*
 * Drives a Bullet dynamics world from the scene's components. Colliders, bodies and joints are
 * filed as they are added; FixedStep then applies pending filter and joint changes, copies moved
 * transforms into Bullet, steps it once, writes dynamic poses back and reports contacts. A solid
 * collider under a Rigidbody becomes a child of that body's compound shape, while static colliders
 * and triggers get a collision object of their own. Bullet holds raw pointers to shapes, bodies
 * and constraints, so things leave the world before they are freed, and the index fields must keep
 * matching the lists they point into.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <limits>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BodyMotionState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/CollisionGroups.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayeredBroadphase.h"
#include "engine/physics/ObjectTags.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

using physics_detail::FromBt;
using physics_detail::ToBt;
using namespace physics_detail;

// Which groups an object of `group` may pair with. Static and static-trigger objects ignore one
// another, and a solid kinematic body ignores static colliders and other solid kinematic bodies.
// LayerFilter demands agreement from both sides, so a pair dropped here must be dropped from both
// masks: kStatic omits kKinematic just as kKinematic omits kStatic.
int MaskOf(int group) {
    switch (group) {
        case kStatic: return kKinematicTrigger | kDynamic | kDynamicTrigger;
        case kStaticTrigger: return kKinematic | kKinematicTrigger | kDynamic | kDynamicTrigger;
        case kKinematic: return kStaticTrigger | kKinematicTrigger | kDynamic | kDynamicTrigger;
        default: return kEverything;
    }
}

// The body decides between static, kinematic and dynamic, and the trigger flag picks the variant:
// a trigger under a kinematic body is kKinematicTrigger, the same trigger without a body is
// kStaticTrigger.
int GroupOf(const Collider& collider, const Rigidbody* body) {
    if (!body) return collider.isTrigger() ? kStaticTrigger : kStatic;
    if (body->isKinematic()) return collider.isTrigger() ? kKinematicTrigger : kKinematic;
    return collider.isTrigger() ? kDynamicTrigger : kDynamic;
}

// Bullet's default pools hold 4,096 contact manifolds and as many pair algorithms, 4.4 MB written
// through when the world is made: a quarter of a short run's start. A level meets a few hundred pairs
// at most, and past its pools Bullet takes memory from the heap as it goes.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

// Counts the ancestors of an object: 0 for a root, 2 for a grandchild. InsertSimulated sorts by
// this so that parents come before their children.
int DepthOf(const GameObject& object) {
    int depth = 0;
    for (const GameObject* p = object.parent(); p; p = p->parent()) ++depth;
    return depth;
}

}  // namespace

// Layers decide which pairs Bullet considers at all, with the groups above and the rule that
// colliders moving with the same body never meet.
class PhysicsWorld::LayerFilter final : public btOverlapFilterCallback {
public:
    // Keeps a reference, so a change made through SetLayersMeet shows in the next pair test; the
    // settings must outlive the filter.
    explicit LayerFilter(const PhysicsSettings& settings) : _settings(settings) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // Id 0 means no body. Without the test for it, two objects that both lack a body would
        // count as parts of the same one and be kept apart.
        if (a->getUserIndex3() != 0 && a->getUserIndex3() == b->getUserIndex3()) return false;
        return _settings.LayersMeet(a->getUserIndex(), b->getUserIndex());
    }

private:
    const PhysicsSettings& _settings;
};

// The settings are copied from the project's, so gravity and layer changes made here stay in this
// world. The Bullet parts are handed to one another as raw pointers and must be built in this
// order.
PhysicsWorld::PhysicsWorld()
    : _settings(PhysicsSettings::Project()),
      _filter(std::make_unique<LayerFilter>(_settings)),
      _configuration(std::make_unique<btDefaultCollisionConfiguration>(SmallPools())),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<LayeredBroadphase>(_settings)),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _world(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                        _configuration.get())) {
    _world->setGravity(ToBt(_settings.gravity));
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    // Static colliders rarely move: their boxes are updated when they do, not every step.
    _world->setForceUpdateAllAabbs(false);
    if (World* world = World::Current()) _stepLength = world->time().fixedDeltaTime;
    // Layer changes made before this point are already in the layers that colliders will read when
    // added, so the first step need not look for them.
    _layersFiledAt = GameObject::layerChangeCount();
}

// The loops run over copies because the Remove calls edit the member lists. Joints go first, since
// their constraints refer to the bodies.
PhysicsWorld::~PhysicsWorld() {
    // Objects normally leave before the World's systems go; cut the ties of any that did not.
    for (CharacterJoint* joint : std::vector<CharacterJoint*>(_joints)) RemoveJoint(*joint);
    for (Collider* collider : std::vector<Collider*>(_own)) RemoveCollider(*collider);
    for (Rigidbody* body : std::vector<Rigidbody*>(_simulated)) RemoveBody(*body);
}

// Bullet keeps gravity per body as well as for the world, so the simulated bodies have their own
// settings applied again after the world's value changes.
void PhysicsWorld::setGravity(const Vector3& gravity) {
    _settings.gravity = gravity;
    _world->setGravity(ToBt(gravity));
    for (Rigidbody* body : _simulated) body->ApplySettings();
}

// The matrix changes at once, but pairs Bullet has already made or passed over are sorted out by
// ReinsertAll at the next FixedStep. Several calls between two steps cost one reinsertion.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    _settings.SetLayersMeet(a, b, !ignore);
    _filtersChanged = true;
}

// ---------------------------------------------------------------------------------------------
// Colliders

Rigidbody* PhysicsWorld::OwnerBody(const Collider& collider) const {
    // Searches the collider's own object first and then upwards, so the nearest body wins. A
    // Rigidbody not registered with this world is passed over, which lets a collider fall to a
    // body higher up while a nearer one is being removed.
    for (const GameObject* object = &collider.gameObject(); object; object = object->parent())
        for (const auto& component : object->components())
            if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->_physics == this) return body;
    return nullptr;
}

// Does nothing for a collider already in a physics world. The owning body must have its Bullet
// body and compound by now, because AddChild writes to both.
void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider._physics) return;
    collider._physics = this;
    if (World* world = collider.gameObject().world()) _owner = world;
    ++_colliderCount;
    Rigidbody* body = OwnerBody(collider);
    collider._body = body;
    if (body && !collider.isTrigger()) {
        AddChild(*body, collider);
    } else {
        AddOwnObject(collider, body);
        // A body's triggers are listed apart from its children so that RemoveBody can find them;
        // they add nothing to its mass or its presence in the simulation.
        if (body) body->_triggers.push_back(&collider);
    }
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (collider._physics != this) return;
    // Contacts end while the collider is still fully filed, because Exit callbacks run here and
    // may look at it.
    _contacts.EndContactsOf(collider);
    // An Exit callback may have removed it already.
    if (collider._physics != this) return;
    if (Rigidbody* body = collider._body) {
        // The child index, not isTrigger(), tells how the collider was filed, so removal still
        // takes the right path if the trigger flag has changed since.
        if (collider._childIndex >= 0) RemoveChild(*body, collider);
        else std::erase(body->_triggers, &collider);
    }
    if (collider._object) RemoveOwnObject(collider);
    // The shape goes last: the collision object or compound removed above pointed to it.
    collider._shape.reset();
    collider._body = nullptr;
    collider._physics = nullptr;
    --_colliderCount;
}

// A collider that is part of a body shares that body's object with its siblings, so the result
// does not identify one collider. Null means it is not in the simulation at present.
const btCollisionObject* PhysicsWorld::ObjectOf(const Collider& collider) {
    if (collider._object) return collider._object.get();
    if (collider._body && collider._childIndex >= 0 && collider._body->_inWorld) return collider._body->_body.get();
    return nullptr;
}

const std::vector<Collider*>& PhysicsWorld::ChildrenOf(const Rigidbody& body) { return body._children; }

// Files the collider from scratch, so its shape, group, layer and owning body are all worked out
// again. Its current contacts end on the way.
void PhysicsWorld::RefreshCollider(Collider& collider) {
    RemoveCollider(collider);
    if (collider.isActiveAndEnabled()) AddCollider(collider);
}

void PhysicsWorld::AddOwnObject(Collider& collider, Rigidbody* body) {
    Vector3 position, scale;
    Quaternion rotation;
    collider.ShapePose(position, rotation, scale);
    // Layers are masked to 0..31 to match the 32 rows of the collision matrix; 33 would become 1.
    collider._layer = collider.gameObject().layer() & 31;
    collider._shape = collider.CreateShape(scale);

    int group = GroupOf(collider, body);
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider._shape.get());
    object->setWorldTransform(ToBt(position, rotation));
    object->setFriction(std::max(0.0f, collider._friction));
    int flags = object->getCollisionFlags();
    flags |= (group == kStatic || group == kStaticTrigger) ? btCollisionObject::CF_STATIC_OBJECT
                                                           : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (collider.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // Static objects sleep, so Bullet leaves their boxes alone; moving ones stay awake.
    object->forceActivationState(group == kStatic || group == kStaticTrigger ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    // The tags must be set before addCollisionObject, because LayerFilter reads the layer and the
    // body id while Bullet looks for pairs.
    object->setUserPointer(&collider);
    object->setUserIndex(collider._layer);
    object->setUserIndex2(physics_detail::kColliderObject);
    object->setUserIndex3(body ? body->_id : 0);
    _world->addCollisionObject(object.get(), group, MaskOf(group));
    // Bullet does not wake a sleeping body merely because something static appears beside it, so
    // that is done here.
    if (AnyBodySleeping()) WakeSleepersAround(*object);
    collider._object = std::move(object);
    collider._slot = static_cast<int>(_own.size());
    _own.push_back(&collider);
    // _own and _ownSync run in parallel: entry i of one describes entry i of the other, and
    // collider._slot holds i. The pose and scale stored here are what SyncColliders compares
    // against.
    _ownSync.push_back({&collider.transform(), collider._object.get(), collider._center, position, rotation, scale});
}

void PhysicsWorld::RemoveOwnObject(Collider& collider) {
    if (!collider.isTrigger() && AnyBodySleeping()) WakeSleepersAround(*collider._object);  // what rested on it falls
    _world->removeCollisionObject(collider._object.get());
    collider._object.reset();
    // Fills the gap with the last entry instead of shifting the list. Removing slot 1 of four
    // moves slot 3 to 1 and updates its _slot. When the collider is itself last, the second
    // assignment rewrites its own slot, so _slot may become -1 only at the end.
    size_t slot = static_cast<size_t>(collider._slot);
    _own[slot] = _own.back();
    _own[slot]->_slot = static_cast<int>(slot);
    _own.pop_back();
    _ownSync[slot] = _ownSync.back();
    _ownSync.pop_back();
    collider._slot = -1;
}

// ---------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld::CreateBulletBody(Rigidbody& body) {
    // Starts as an empty compound with room for four children and a tree over their boxes;
    // AddChild fills it later. The body is not put into the world here.
    body._compound = std::make_unique<btCompoundShape>(true, 4);
    body._motion = std::make_unique<BodyMotionState>();
    const Transform& t = body.transform();
    body._syncedPosition = t.position();
    body._syncedRotation = t.rotation();
    body._motion->pose = ToBt(body._syncedPosition, body._syncedRotation);
    // Mass 0 is how Bullet marks a body that forces do not move. The inertia is left at zero until
    // UpdateMass knows the children.
    btRigidBody::btRigidBodyConstructionInfo info(body._isKinematic ? 0.0f : body._mass, body._motion.get(),
                                                  body._compound.get());
    body._body = std::make_unique<btRigidBody>(info);
    body._body->setUserPointer(&body);
    body._body->setUserIndex2(physics_detail::kBodyObject);
    body._body->setUserIndex3(body._id);
    if (body._isKinematic) {
        body._body->setCollisionFlags(body._body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body must stay awake, or Bullet would stop reading its motion state and
        // deriving a velocity from it.
        body._body->forceActivationState(DISABLE_DEACTIVATION);
    }
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body._physics) return;
    // Set before the collider loop below, because OwnerBody accepts just those bodies whose
    // _physics is this world.
    body._physics = this;
    if (World* world = body.gameObject().world()) _owner = world;
    body._id = _nextBodyId++;
    body._depth = DepthOf(body.gameObject());
    body._layer = body.gameObject().layer() & 31;
    _stepLength = World::Current() ? World::Current()->time().fixedDeltaTime : _stepLength;
    CreateBulletBody(body);
    body.ApplySettings();
    // Colliders that were static until now move with this body from here on.
    for (Collider* collider : body.GetComponentsInChildren<Collider>()) {
        // Skips colliders that are not filed here and those with a nearer body of their own. The
        // rest are removed and added again, which turns a static collider into a child of this
        // body's compound.
        if (collider->_physics != this || OwnerBody(*collider) != &body) continue;
        RemoveCollider(*collider);
        if (collider->isActiveAndEnabled()) AddCollider(*collider);
    }
    if (!body._inWorld) UpdateBodyPresence(body);
}

// Takes the body apart in dependency order: joints, colliders, then the Bullet body. Its
// velocities are kept in the Rigidbody, so adding it again, as RefreshBody does, carries its
// motion on.
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (body._physics != this) return;
    DetachJointsOf(body);
    // Its colliders end their contacts; those that stay enabled become static or join a body higher up.
    std::vector<Collider*> colliders = body._children;
    colliders.insert(colliders.end(), body._triggers.begin(), body._triggers.end());
    for (Collider* collider : colliders) RemoveCollider(*collider);
    // Removing the last solid collider already takes the body out through UpdateBodyPresence,
    // which stores the velocities as well. This handles a body that is still in the world at this
    // point.
    if (body._inWorld) {
        body._velocity = FromBt(body._body->getLinearVelocity());
        body._angularVelocityRad = FromBt(body._body->getAngularVelocity());
        _world->removeRigidBody(body._body.get());
        RemoveSimulated(body);
        body._inWorld = false;
    }
    // The Bullet body holds raw pointers to its motion state and compound, so it is freed before
    // them.
    body._body.reset();
    body._motion.reset();
    body._compound.reset();
    // Cleared before the colliders are added again, so that OwnerBody no longer finds this body
    // and they become static or join one higher up.
    body._physics = nullptr;
    GameObject& object = body.gameObject();
    // When the whole object is being switched off or destroyed, its colliders are left out instead
    // of turning static for a moment.
    bool leaving = !object.activeInHierarchy() || object.isDestroyPending();
    if (leaving) return;
    for (Collider* collider : colliders)
        if (collider->isActiveAndEnabled()) AddCollider(*collider);
}

void PhysicsWorld::RefreshBody(Rigidbody& body) {
    if (body._physics != this) return;
    RemoveBody(body);
    if (body.isActiveAndEnabled()) AddBody(body);
}

void PhysicsWorld::AddChild(Rigidbody& body, Collider& collider) {
    Vector3 position, scale;
    Quaternion rotation;
    collider.ShapePose(position, rotation, scale);
    collider._shape = collider.CreateShape(scale);
    collider._syncedScale = scale;
    collider._layer = collider.gameObject().layer() & 31;
    // The child sits where it is now, relative to the body's object.
    const Transform& bodyTransform = body.transform();
    // Undoes the body's rotation and position but not its scale, which is already built into the
    // shape. With an unrotated body at (5, 0, 0) and a collider at (5, 2, 0), the child sits at
    // (0, 2, 0).
    Quaternion inverse = glm::inverse(bodyTransform.rotation());
    btTransform local = ToBt(inverse * (position - bodyTransform.position()), inverse * rotation);
    body._compound->addChildShape(local, collider._shape.get());
    // The child index is at once the place in _children and in the compound, so the two must gain
    // and lose entries together.
    collider._childIndex = static_cast<int>(body._children.size());
    body._children.push_back(&collider);
    // Mass comes before presence, so a body entering the simulation with its first child already
    // has its inertia and friction.
    UpdateMass(body);
    UpdateBodyPresence(body);
}

void PhysicsWorld::RemoveChild(Rigidbody& body, Collider& collider) {
    size_t index = static_cast<size_t>(collider._childIndex);
    // Bullet moves the last child into the freed place; mirror that.
    body._compound->removeChildShapeByIndex(static_cast<int>(index));
    body._children[index] = body._children.back();
    body._children[index]->_childIndex = static_cast<int>(index);
    body._children.pop_back();
    // Set after the swap above, which writes this collider's own index when it was the last child.
    collider._childIndex = -1;
    UpdateMass(body);
    UpdateBodyPresence(body);
}

// Works out mass, inertia and friction again from the current children, so it must run whenever a
// child comes or goes. Bullet estimates a compound's inertia from its bounding box; without
// children there is no box to use and the inertia stays zero.
void PhysicsWorld::UpdateMass(Rigidbody& body) {
    btRigidBody& rb = *body._body;
    if (body._isKinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (!body._children.empty()) body._compound->calculateLocalInertia(body._mass, inertia);
        rb.setMassProps(body._mass, inertia);
    }
    // A body has one friction value, so the lowest among its children wins: 0.4 and 0.9 give 0.4,
    // and a negative value counts as 0. Without children it is 0.5.
    float friction = body._children.empty() ? 0.5f : std::numeric_limits<float>::max();
    for (const Collider* child : body._children) friction = std::min(friction, std::max(0.0f, child->_friction));
    rb.setFriction(friction);
    rb.updateInertiaTensor();
    body.ApplySettings();
    // The compound may have grown or shrunk, so its box in the broadphase is refitted at once.
    if (body._inWorld) _world->updateSingleAabb(&rb);
}

// A body takes part in the simulation while it has a solid collider; a body with only triggers
// (a bullet) is just its triggers following the transform.
void PhysicsWorld::UpdateBodyPresence(Rigidbody& body) {
    bool wanted = !body._children.empty();
    if (wanted == body._inWorld) return;
    btRigidBody& rb = *body._body;
    if (wanted) {
        int group = body._isKinematic ? kKinematic : kDynamic;
        rb.setUserIndex(body._layer);
        // Both transforms are set to the stored pose, so the body enters there without Bullet
        // seeing a jump from an older one.
        rb.setWorldTransform(body._motion->pose);
        rb.setInterpolationWorldTransform(body._motion->pose);
        _world->addRigidBody(&rb, group, MaskOf(group));
        body.ApplySettings();  // addRigidBody resets gravity
        if (!body._isKinematic) {
            // Restores the velocity stored when the body last left, or set while it was outside
            // the simulation.
            rb.setLinearVelocity(ToBt(body._velocity));
            rb.setAngularVelocity(ToBt(body._angularVelocityRad));
        }
        body._inWorld = true;
        InsertSimulated(body);
        // Joints attached to this body may have been waiting for it, so the next step tries them
        // again.
        _jointsPending = !_joints.empty();
    } else {
        // Read before the body leaves, so that it can continue with the same motion when a solid
        // collider returns.
        body._velocity = FromBt(rb.getLinearVelocity());
        body._angularVelocityRad = FromBt(rb.getAngularVelocity());
        DetachJointsOf(body);
        _world->removeRigidBody(&rb);
        body._inWorld = false;
        RemoveSimulated(body);
    }
}

// Keeps _simulated ordered by depth, with equals in order of arrival: inserting depth 1 into 0, 1,
// 1, 2 puts it before the 2. WriteBackBodies relies on this, since moving a parent after its child
// would carry the child off its pose.
void PhysicsWorld::InsertSimulated(Rigidbody& body) {
    auto at = std::upper_bound(_simulated.begin(), _simulated.end(), body._depth,
                               [](int depth, const Rigidbody* other) { return depth < other->_depth; });
    _simulated.insert(at, &body);
}

void PhysicsWorld::RemoveSimulated(Rigidbody& body) { std::erase(_simulated, &body); }

// ---------------------------------------------------------------------------------------------
// Joints

void PhysicsWorld::AddJoint(CharacterJoint& joint) {
    if (joint._physics) return;
    joint._physics = this;
    _joints.push_back(&joint);
    _jointsPending = true;
}

void PhysicsWorld::RemoveJoint(CharacterJoint& joint) {
    if (joint._physics != this) return;
    DestroyJoint(joint);
    std::erase(_joints, &joint);
    joint._physics = nullptr;
}

// Drops the constraint but keeps the joint filed, so the next step builds it with the settings it
// has then.
void PhysicsWorld::RebuildJoint(CharacterJoint& joint) {
    if (joint._physics != this) return;
    DestroyJoint(joint);
    _jointsPending = true;
}

void PhysicsWorld::DestroyJoint(CharacterJoint& joint) {
    if (!joint._constraint) return;
    _world->removeConstraint(joint._constraint.get());
    joint._constraint.reset();
    joint._builtBody = joint._builtConnected = nullptr;
}

// Compares the bodies the constraint was built with, since the joint's connected body may have
// been set to another since. The joints stay filed and are built again once both ends are back in
// the simulation.
void PhysicsWorld::DetachJointsOf(Rigidbody& body) {
    for (CharacterJoint* joint : _joints) {
        if (joint->_builtBody != &body && joint->_builtConnected != &body) continue;
        DestroyJoint(*joint);
        _jointsPending = true;
    }
}

// Joints wait until the bodies on both ends are in the simulation.
bool PhysicsWorld::BuildJoint(CharacterJoint& joint) {
    Rigidbody* body = joint.GetComponent<Rigidbody>();
    Rigidbody* connected = joint._connectedBody.get();
    // A missing connected body is allowed and ties the joint to the world; one that exists but is
    // not simulated makes the joint wait. False makes FixedStep try again next step.
    if (!body || !body->_inWorld || (connected && !connected->_inWorld)) return false;
    const Transform& t = joint.transform();
    Vector3 worldAnchor = t.TransformPoint(joint._anchor);
    Vector3 axis = math::Normalize(joint._axis);
    // A zero axis cannot be normalized to a direction, so the x axis stands in.
    if (axis == Vector3(0.0f)) axis = math::kRight;
    // Bullet twists about the frame's x axis.
    Quaternion frameTurn = math::FromToRotation(math::kRight, axis);
    Quaternion worldFrame = t.rotation() * frameTurn;
    // Expresses the one world anchor frame in a body's space: for an unrotated body at (0, 3, 0)
    // and an anchor at (0, 4, 0), the origin is (0, 1, 0). Both ends use the same world frame, so
    // the pose at build time is the joint's rest pose, with no swing or twist.
    auto frameIn = [&](const Rigidbody& owner) {
        btTransform ownerPose = owner._body->getWorldTransform();
        return ownerPose.inverse() * ToBt(worldAnchor, worldFrame);
    };
    if (connected) {
        joint._constraint = std::make_unique<btConeTwistConstraint>(*body->_body, *connected->_body, frameIn(*body),
                                                                    frameIn(*connected));
    } else {
        joint._constraint = std::make_unique<btConeTwistConstraint>(*body->_body, frameIn(*body));
        // Without a second body Bullet reads the second frame in world space.
        joint._constraint->setFrames(frameIn(*body), ToBt(worldAnchor, worldFrame));
    }
    float swing = joint._swingLimit * math::kDeg2Rad, twist = joint._twistLimit * math::kDeg2Rad;
    // Both swing directions share one limit, which makes a round cone; 45 degrees is passed as
    // about 0.785 radians.
    joint._constraint->setLimit(swing, swing, twist);
    // True turns off collisions between the two joined bodies.
    _world->addConstraint(joint._constraint.get(), true);
    joint._builtBody = body;
    joint._builtConnected = connected;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::ReinsertAll() {
    // Bullet only pairs objects as they are inserted: after a change of the layer matrix every
    // object goes in again.
    for (Collider* collider : _own) {
        btCollisionObject* object = collider->_object.get();
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        // Read before removal, because the proxy holding them is destroyed with it.
        int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
        _world->removeCollisionObject(object);
        _world->addCollisionObject(object, group, mask);
    }
    for (Rigidbody* body : _simulated) {
        int group = body->_isKinematic ? kKinematic : kDynamic;
        _world->removeRigidBody(body->_body.get());
        _world->addRigidBody(body->_body.get(), group, MaskOf(group));
        body->ApplySettings();
    }
}

void PhysicsWorld::RefileLayer(Collider& collider, int layer) {
    btCollisionObject& object = *collider._object;
    collider._layer = layer;
    // The new layer must be in place before the object goes back in, since the filter reads it
    // while pairs are made.
    object.setUserIndex(layer);
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
    _world->removeCollisionObject(&object);
    _world->addCollisionObject(&object, group, mask);
}

// Only colliders whose transforms moved since the last step are read; layers only when some
// object of the World changed its layer.
void PhysicsWorld::SyncColliders(uint32_t round, bool layersChanged) {
    Vector3 position, scale;
    Quaternion rotation;
    bool sleepers = AnyBodySleeping();
    for (size_t i = 0; i < _own.size(); ++i) {
        Collider* collider = _own[i];
        if (layersChanged) {
            int layer = collider->gameObject().layer() & 31;
            if (layer != collider->_layer) RefileLayer(*collider, layer);
        }
        OwnSync& synced = _ownSync[i];
        // Movement is stamped with a round number, so an object that stayed still costs one
        // comparison here.
        if (synced.transform->movedInRound() != round) continue;
        Collider::ShapePoseOf(*synced.transform, synced.center, position, rotation, scale);
        bool moved = position != synced.position || rotation != synced.rotation;
        bool rescaled = scale != synced.scale;
        // A transform can be written without ending up anywhere new; such a collider is left
        // alone.
        if (!moved && !rescaled) continue;
        btCollisionObject& object = *synced.object;
        if (sleepers) WakeSleepersAround(object);  // from where it was
        if (rescaled) {
            synced.scale = scale;
            std::unique_ptr<btCollisionShape> shape = collider->CreateShape(scale);
            // The object is pointed at the new shape before the old one is freed by the assignment
            // below.
            object.setCollisionShape(shape.get());
            collider->_shape = std::move(shape);
        }
        // The basis comes from the same rotation as before when only the position moved.
        if (rotation == synced.rotation) object.getWorldTransform().setOrigin(ToBt(position));
        else object.setWorldTransform(ToBt(position, rotation));
        synced.position = position;
        synced.rotation = rotation;
        // The step refits the boxes of awake objects itself; sleeping (static) ones are ours to refit.
        if (!object.isActive()) _world->updateSingleAabb(&object);
        if (sleepers) WakeSleepersAround(object);  // to where it is
    }
}

// Carries poses set from outside into Bullet. For a dynamic body this is a teleport; for a
// kinematic one it is a target that the step moves it to.
void PhysicsWorld::SyncBodies(uint32_t round, bool layersChanged) {
    for (Rigidbody* body : _simulated) {
        btRigidBody& rb = *body->_body;
        const Transform& t = body->transform();
        Vector3 position = body->_syncedPosition;
        Quaternion rotation = body->_syncedRotation;
        bool moved = false;
        if (t.movedInRound() == round) {
            position = t.position();
            rotation = t.rotation();
            moved = position != body->_syncedPosition || rotation != body->_syncedRotation;
        }
        // A requested move or turn overrides the transform and is used once. With only one of them
        // set, the other half keeps the pose found above.
        if (body->_hasMove) position = body->_movePosition;
        if (body->_hasTurn) rotation = body->_moveRotation;
        if (body->_hasMove || body->_hasTurn) {
            moved = true;
            body->_hasMove = body->_hasTurn = false;
        }
        int layer = layersChanged ? body->gameObject().layer() & 31 : body->_layer;
        if (layer != body->_layer) {
            body->_layer = layer;
            rb.setUserIndex(layer);
            int group = body->_isKinematic ? kKinematic : kDynamic;
            _world->removeRigidBody(&rb);
            _world->addRigidBody(&rb, group, MaskOf(group));
            body->ApplySettings();
        }
        // Taken before the step, so while contacts are reported _velocity holds what the body had
        // before this step's collisions changed it.
        body->_velocity = FromBt(rb.getLinearVelocity());
        if (!moved) continue;
        body->_syncedPosition = position;
        body->_syncedRotation = rotation;
        btTransform pose = ToBt(position, rotation);
        // Kinematic velocity is the change of this pose over the step: 0.1 units in 0.02 seconds
        // gives 5 units per second, which is what lets the body push others properly.
        body->_motion->pose = pose;
        if (body->_isKinematic) continue;  // Bullet reads the motion state and derives the velocity
        // Setting a dynamic body's transform places it there.
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
        // A sleeping body placed in mid-air would otherwise hang there.
        rb.activate(true);
    }
}

void PhysicsWorld::WriteBackBodies() {
    for (Rigidbody* body : _simulated) {
        // Kinematic bodies follow their transforms, not the reverse, and a sleeping body has not
        // moved.
        if (body->_isKinematic || !body->_body->isActive()) continue;
        const btTransform& pose = body->_body->getWorldTransform();
        Transform& t = body->transform();
        t.setPosition(FromBt(pose.getOrigin()));
        t.setRotation(FromBt(pose.getRotation()));
        // Read back: a child's world pose goes through its parent's and may round.
        body->_syncedPosition = t.position();
        body->_syncedRotation = t.rotation();
    }
}

void PhysicsWorld::FixedStep(float fixedDeltaTime) {
    if (fixedDeltaTime <= 0) return;
    // The step length is part of what ApplySettings works from, so the simulated bodies are
    // brought up to date when it changes.
    if (fixedDeltaTime != _stepLength) {
        _stepLength = fixedDeltaTime;
        for (Rigidbody* body : _simulated) body->ApplySettings();
    }
    if (_filtersChanged) {
        _filtersChanged = false;
        ReinsertAll();
    }
    if (_jointsPending) {
        // Cleared first and set again by a joint that still cannot be built, so waiting joints are
        // tried once per step.
        _jointsPending = false;
        for (CharacterJoint* joint : _joints)
            if (!joint->_constraint && !BuildJoint(*joint)) _jointsPending = true;
    }
    uint64_t layerChanges = GameObject::layerChangeCount();
    bool layersChanged = layerChanges != _layersFiledAt;
    if (World* world = _owner) {
        uint32_t round = world->moveRound();
        // What the step itself moves (dynamic bodies, contact callbacks) counts for the next one.
        world->AdvanceMoveRound();
        SyncColliders(round, layersChanged);
        SyncBodies(round, layersChanged);
    }
    // Stores the count read before the sync, so a layer changed by a contact callback below still
    // differs from it and is picked up next step.
    _layersFiledAt = layerChanges;
    // With 0 substeps Bullet advances once by exactly the given time, keeping no remainder and
    // interpolating nothing.
    _world->stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    WriteBackBodies();
    // Runs last, so contact callbacks see the transforms already written back and may add or
    // remove objects while Bullet is not stepping.
    _contacts.Update(*_dispatcher);
}

}  // namespace engine
