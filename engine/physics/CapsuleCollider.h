#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A capsule around `center`: `height` is the total length end to end along the local axis
/// `direction` (0 = x, 1 = y, 2 = z), `radius` that of its hemispheres. The scale along the axis
/// scales the height, the larger of the other two the radius.
class CapsuleCollider : public Collider {
    ENGINE_REFLECT(CapsuleCollider, Collider)

public:
    float radius() const { return _radius; }
    void setRadius(float radius);
    float height() const { return _height; }
    void setHeight(float height);
    int direction() const { return _direction; }
    /// 0, 1 or 2.
    void setDirection(int axis);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    Vector3 ClosestPointInShape(const Vector3& local, const Vector3& scale) const override;
    Vector3 WorldExtents(const Quaternion& rotation, const Vector3& scale) const override;

private:
    /// Scaled radius and half length of the inner segment.
    void Dimensions(const Vector3& scale, float& radius, float& halfSegment) const;
    int Axis() const { return _direction < 0 || _direction > 2 ? 1 : _direction; }

    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace engine
