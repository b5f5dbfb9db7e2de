#pragma once

#include <memory>

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// The base of the collider shapes. A collider belongs to the nearest Rigidbody on its object or
/// an ancestor; without one it is static and follows its transform. The transform's scale applies.
/// Switching `enabled` takes the collider out of the physics world and back without rebuilding it,
/// and ends its contacts (OnTriggerExit / OnCollisionExit).
class Collider : public Behaviour {
    ENGINE_REFLECT(Collider, engine::Behaviour)

public:
    ~Collider() override;

    /// A trigger reports OnTriggerEnter/Exit instead of pushing bodies apart.
    bool isTrigger() const { return _isTrigger; }
    void setIsTrigger(bool trigger);
    /// Centre of the shape in the object's local space (scaled with it).
    const Vector3& center() const { return _center; }
    void setCenter(const Vector3& center);

    /// How much the surface grips what slides on it, at least 0 (two surfaces grip by the product
    /// of their frictions); 0.5 unless set. A body grips by the lowest friction of its solid colliders.
    float friction() const { return _friction; }
    void setFriction(float friction);

    /// The Rigidbody this collider moves with, or null when it is static or not in the physics world.
    Rigidbody* attachedRigidbody() const { return _body; }
    /// The ray from `origin` along `direction` against this collider alone, whatever its layer and
    /// whether it is a trigger, within `maxDistance`; false when it misses or starts inside it.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const;
    /// The point of this collider nearest to `point`, in world space; `point` itself when it is inside.
    Vector3 ClosestPoint(const Vector3& point) const;
    /// The world-space box around the collider.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider();

    /// The shape for the given absolute world scale, centred on its origin.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
    /// The point of the shape nearest to `local` (shape space: centred, unrotated, scaled by `scale`).
    virtual Vector3 ClosestPointInShape(const Vector3& local, const Vector3& scale) const = 0;
    /// Half size of the world box around the shape turned by `rotation`.
    virtual Vector3 WorldExtents(const Quaternion& rotation, const Vector3& scale) const = 0;
    /// A field that decides the shape changed: rebuild it in the physics world.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class ContactTracker;

    /// World pose of the shape's centre, and the absolute world scale.
    void ShapePose(Vector3& position, Quaternion& rotation, Vector3& scale) const;
    /// Inline: the physics step reads it for every collider that moved.
    static void ShapePoseOf(const Transform& transform, const Vector3& center, Vector3& position, Quaternion& rotation,
                            Vector3& scale) {
        Vector3 origin, lossy;
        transform.GetWorldPose(origin, rotation, lossy);
        position = center == Vector3(0.0f) ? origin : origin + rotation * (lossy * center);
        scale = glm::abs(lossy);
    }

    bool _isTrigger = false;
    Vector3 _center{0, 0, 0};
    float _friction = 0.5f;

    // Physics world state, kept by PhysicsWorld.
    PhysicsWorld* _physics = nullptr;
    Rigidbody* _body = nullptr;
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<btCollisionObject> _object;  // own object: static colliders and triggers
    int _slot = -1;        // index among the world's own-object colliders
    int _childIndex = -1;  // index in the body's compound shape
    int _layer = 0;
    Vector3 _syncedScale{1, 1, 1};  // of a body's child shape
};

}  // namespace engine
