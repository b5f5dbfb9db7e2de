#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A box of `size` (local units, scaled by the transform) around `center`.
class BoxCollider : public Collider {
    ENGINE_REFLECT(BoxCollider, Collider)

public:
    const Vector3& size() const { return _size; }
    /// Each component at least 0.
    void setSize(const Vector3& size);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    Vector3 ClosestPointInShape(const Vector3& local, const Vector3& scale) const override;
    Vector3 WorldExtents(const Quaternion& rotation, const Vector3& scale) const override;

private:
    Vector3 _size{1, 1, 1};
};

}  // namespace engine
