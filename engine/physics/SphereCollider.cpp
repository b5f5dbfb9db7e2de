/*
 * Turns a radius and an object's scale into the sphere's physics shape, closest point and world
 * extents, each built on ScaledRadius.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace engine {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type) { type.Field("radius", &SphereCollider::_radius, NotNegative()); }

void SphereCollider::setRadius(float radius) {
    _radius = std::max(radius, 0.0f);
    ShapeChanged();
}

float SphereCollider::ScaledRadius(const Vector3& scale) const {
    Vector3 s = glm::abs(scale);
    return std::abs(_radius) * std::max({s.x, s.y, s.z});
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const {
    // The floor keeps the Bullet sphere from having zero size when the radius or scale is 0.
    return std::make_unique<btSphereShape>(std::max(ScaledRadius(scale), 1e-4f));
}

Vector3 SphereCollider::ClosestPointInShape(const Vector3& local, const Vector3& scale) const {
    float radius = ScaledRadius(scale);
    float distance = glm::length(local);
    // A point at the centre takes the first branch, so nothing divides by zero; with radius 2, (4,
    // 0, 0) gives (2, 0, 0).
    return distance <= radius ? local : local * (radius / distance);
}

Vector3 SphereCollider::WorldExtents(const Quaternion&, const Vector3& scale) const {
    return Vector3(ScaledRadius(scale));
}

}  // namespace engine
