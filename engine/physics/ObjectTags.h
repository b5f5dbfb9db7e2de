#pragma once

namespace engine::physics_detail {

/// What a Bullet collision object's user pointer is, kept in its user index 2. Its user index
/// holds the layer and its user index 3 the id of the body it moves with (0: none).
enum ObjectTag : int {
    kColliderObject = 1,  ///< a Collider with its own object (static collider or trigger)
    kBodyObject = 2,      ///< a Rigidbody, whose compound children are its solid colliders
};

}  // namespace engine::physics_detail
