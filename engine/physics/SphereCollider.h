#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere of `radius` around `center`; the largest axis of the scale scales the radius.
class SphereCollider : public Collider {
    ENGINE_REFLECT(SphereCollider, Collider)

public:
    float radius() const { return _radius; }
    /// At least 0.
    void setRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    Vector3 ClosestPointInShape(const Vector3& local, const Vector3& scale) const override;
    Vector3 WorldExtents(const Quaternion& rotation, const Vector3& scale) const override;

private:
    float ScaledRadius(const Vector3& scale) const;
    float _radius = 0.5f;
};

}  // namespace engine
