/*
 * Turns a box's size and the transform's scale into a Bullet shape, a nearest point and a
 * world-space box. Each works from the scaled half size, where a negative scale counts as its
 * absolute value.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/physics/BulletMath.h"

namespace engine {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) { type.Field("size", &BoxCollider::_size, NotNegative()); }

void BoxCollider::setSize(const Vector3& size) {
    _size = glm::max(size, Vector3(0.0f));
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
    // The floor keeps a flat box from reaching Bullet with zero thickness; the two queries below
    // let it stay flat.
    Vector3 half = glm::max(glm::abs(_size * scale) * 0.5f, Vector3(1e-4f));
    auto box = std::make_unique<btBoxShape>(physics_detail::ToBt(half));
    // The margin lies inside the box; a thin box needs a thinner one.
    float thinnest = std::min({half.x, half.y, half.z});
    if (thinnest < 2.0f * box->getMargin()) box->setMargin(thinnest * 0.5f);
    return box;
}

Vector3 BoxCollider::ClosestPointInShape(const Vector3& local, const Vector3& scale) const {
    Vector3 half = glm::abs(_size * scale) * 0.5f;
    return glm::clamp(local, -half, half);
}

Vector3 BoxCollider::WorldExtents(const Quaternion& rotation, const Vector3& scale) const {
    Vector3 half = glm::abs(_size * scale) * 0.5f;
    glm::mat3 turn = glm::mat3_cast(rotation);
    Vector3 extents(0.0f);
    // Adds up how far each turned half edge reaches along the world axes: a 2-unit cube turned 45
    // degrees about y reaches 0.707 + 0.707 = 1.414 along x.
    for (int axis = 0; axis < 3; ++axis) extents += glm::abs(turn[axis]) * half[axis];
    return extents;
}

}  // namespace engine
