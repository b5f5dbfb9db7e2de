#pragma once

#include <array>
#include <cstddef>

#include "engine/math/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of a solid contact, seen from the side receiving the callback.
struct ContactPoint {
    Vector3 point{0, 0, 0};   ///< world position, between the two surfaces
    Vector3 normal{0, 0, 0};  ///< unit normal pointing from the other collider towards this one
    float separation = 0;     ///< negative while the colliders overlap, in units
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A solid contact as OnCollisionEnter / OnCollisionExit see it: everything is about the other side.
/// Only valid during the callback.
class Collision {
public:
    static constexpr size_t kMaxContacts = 4;

    /// The collider that was hit.
    Collider* collider() const { return _collider; }
    /// Its rigid body, or null for a static collider.
    Rigidbody* rigidbody() const { return _rigidbody; }
    GameObject* gameObject() const;
    Transform* transform() const;
    /// Velocity of the other body relative to this one at the moment of contact, units per second.
    const Vector3& relativeVelocity() const { return _relativeVelocity; }
    /// Contact points (none on exit).
    size_t contactCount() const { return _contactCount; }
    const ContactPoint& GetContact(size_t index) const { return _contacts[index]; }
    const ContactPoint* begin() const { return _contacts.data(); }
    const ContactPoint* end() const { return _contacts.data() + _contactCount; }

private:
    friend class ContactTracker;
    Collider* _collider = nullptr;
    Rigidbody* _rigidbody = nullptr;
    Vector3 _relativeVelocity{0, 0, 0};
    std::array<ContactPoint, kMaxContacts> _contacts{};
    size_t _contactCount = 0;
};

}  // namespace engine
