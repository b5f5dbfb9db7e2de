/*
 * Connects a collider component to the PhysicsWorld and answers geometric queries about it.
 * Enabling adds it to the world, disabling or destroying it takes it out, and a non-null _physics
 * marks membership: until then setters only store their values. ClosestPoint and bounds work from
 * the transform and the derived shape's virtuals, so they need no physics world.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::Reflect(TypeBuilder<Collider>& type) {
    type.Field("isTrigger", &Collider::_isTrigger).Field("center", &Collider::_center).Field("friction", &Collider::_friction);
}

Collider::Collider() = default;

Collider::~Collider() {
    // The derived part is already destroyed here, so RemoveCollider must not call the shape's pure
    // virtual methods.
    if (_physics) _physics->RemoveCollider(*this);
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == _isTrigger) return;
    _isTrigger = trigger;
    ShapeChanged();
}

void Collider::setCenter(const Vector3& center) {
    _center = center;
    ShapeChanged();
}

bool Collider::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const {
    // Outside the physics world this returns false and leaves `hit` untouched.
    return _physics && _physics->CastAtCollider(*this, origin, direction, hit, maxDistance);
}

void Collider::setFriction(float friction) {
    _friction = friction < 0 ? 0 : friction;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (_physics) _physics->RefreshCollider(*this);
}

void Collider::OnEnable() {
    if (World* world = gameObject().world()) world->GetSystem<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (_physics) _physics->RemoveCollider(*this);
}

void Collider::ShapePose(Vector3& position, Quaternion& rotation, Vector3& scale) const {
    ShapePoseOf(transform(), _center, position, rotation, scale);
}

Vector3 Collider::ClosestPoint(const Vector3& point) const {
    Vector3 position, scale;
    Quaternion rotation;
    ShapePose(position, rotation, scale);
    // Undoes position and rotation but not scale: `local` stays in world units, and the shape
    // applies `scale` to its own dimensions instead.
    Vector3 local = glm::inverse(rotation) * (point - position);
    return position + rotation * ClosestPointInShape(local, scale);
}

Bounds Collider::bounds() const {
    Vector3 position, scale;
    Quaternion rotation;
    ShapePose(position, rotation, scale);
    return Bounds{position, WorldExtents(rotation, scale)};
}

}  // namespace engine
