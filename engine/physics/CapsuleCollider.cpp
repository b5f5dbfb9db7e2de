/*
 * Treats a capsule as an inner segment with a radius around it. Dimensions derives both from the
 * fields and the scale, and the Bullet shape, the nearest point and the world box all start from
 * its result, so they change together.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

namespace engine {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& type) {
    type.Field("radius", &CapsuleCollider::_radius, NotNegative())
        .Field("height", &CapsuleCollider::_height, NotNegative())
        .Field("direction", &CapsuleCollider::_direction);
}

void CapsuleCollider::setRadius(float radius) {
    _radius = std::max(radius, 0.0f);
    ShapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    _height = std::max(height, 0.0f);
    ShapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // Here 5 becomes 2, whereas Axis() reads an out-of-range value in the field itself as 1 (y).
    _direction = std::clamp(axis, 0, 2);
    ShapeChanged();
}

void CapsuleCollider::Dimensions(const Vector3& scale, float& radius, float& halfSegment) const {
    int axis = Axis();
    Vector3 s = glm::abs(scale);
    // With radius 0.5, height 2, direction y and scale (1, 3, 2), the radius is 0.5 * 2 = 1 and
    // the half segment 2 * 3 * 0.5 - 1 = 2, so the total length is 6.
    radius = std::abs(_radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    // A capsule shorter than its two caps is a sphere.
    halfSegment = std::max(0.0f, std::abs(_height) * s[axis] * 0.5f - radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const {
    float radius, halfSegment;
    Dimensions(scale, radius, halfSegment);
    radius = std::max(radius, 1e-4f);
    // Bullet's capsule height runs between the cap centres, so it gets the segment alone, not the
    // total height.
    switch (Axis()) {
        case 0: return std::make_unique<btCapsuleShapeX>(radius, 2.0f * halfSegment);
        case 2: return std::make_unique<btCapsuleShapeZ>(radius, 2.0f * halfSegment);
        default: return std::make_unique<btCapsuleShape>(radius, 2.0f * halfSegment);
    }
}

Vector3 CapsuleCollider::ClosestPointInShape(const Vector3& local, const Vector3& scale) const {
    float radius, halfSegment;
    Dimensions(scale, radius, halfSegment);
    int axis = Axis();
    Vector3 onSegment(0.0f);
    onSegment[axis] = std::clamp(local[axis], -halfSegment, halfSegment);
    Vector3 offset = local - onSegment;
    float distance = glm::length(offset);
    // The division is reached only when distance exceeds a radius of at least 0, so it never
    // divides by zero.
    return distance <= radius ? local : onSegment + offset * (radius / distance);
}

Vector3 CapsuleCollider::WorldExtents(const Quaternion& rotation, const Vector3& scale) const {
    float radius, halfSegment;
    Dimensions(scale, radius, halfSegment);
    Vector3 axis(0.0f);
    axis[Axis()] = halfSegment;
    // The caps reach equally far whichever way they turn, so only the segment is rotated.
    return glm::abs(rotation * axis) + Vector3(radius);
}

}  // namespace engine
