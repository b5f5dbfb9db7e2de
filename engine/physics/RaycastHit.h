#pragma once

#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// What a ray or line cast met.
struct RaycastHit {
    Vector3 point{0, 0, 0};   ///< world point where the ray enters the collider
    Vector3 normal{0, 0, 0};  ///< unit surface normal there, facing the ray's origin side
    float distance = 0;       ///< from the ray's origin to `point`, in units
    Collider* collider = nullptr;  ///< valid until the collider is destroyed

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

}  // namespace engine
