#pragma once

#include <memory>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;
struct BodyMotionState;

/// Axes a body may not move along or turn about (world axes), as bit flags.
enum class RigidbodyConstraints {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
template <> struct EnumTraits<RigidbodyConstraints> { static const EnumInfo& Info(); };

/// How AddForce treats its vector.
enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };
template <> struct EnumTraits<ForceMode> { static const EnumInfo& Info(); };

/// Puts its object under the physics engine. A dynamic body is moved by the simulation and writes
/// its pose to the transform after every physics step; setting the transform teleports it. A
/// kinematic body follows its transform (or MovePosition) and pushes dynamic bodies. The
/// colliders on its object and its descendants (up to the next Rigidbody) move with it.
class Rigidbody : public Behaviour {
    ENGINE_REFLECT(Rigidbody, engine::Behaviour)

public:
    Rigidbody();
    ~Rigidbody() override;

    /// Kilograms, above 0.
    float mass() const { return _mass; }
    void setMass(float mass);
    /// Linear damping, per second, at least 0.
    float drag() const { return _drag; }
    void setDrag(float drag);
    /// Angular damping, per second, at least 0.
    float angularDrag() const { return _angularDrag; }
    void setAngularDrag(float drag);
    bool useGravity() const { return _useGravity; }
    void setUseGravity(bool use);
    bool isKinematic() const { return _isKinematic; }
    void setIsKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return _constraints; }
    void setConstraints(RigidbodyConstraints constraints);

    /// Units per second, world space.
    Vector3 velocity() const;
    void setVelocity(const Vector3& velocity);
    /// Radians per second about each world axis.
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& velocity);

    /// The body's pose as the physics engine has it.
    Vector3 position() const;
    Quaternion rotation() const;
    /// Moves the body to `position` at the next physics step: a kinematic body travels there
    /// (pushing what it meets), a dynamic one is placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class CharacterJoint;

    void ApplySettings();
    void Refresh();

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;

    // Physics world state, kept by PhysicsWorld.
    PhysicsWorld* _physics = nullptr;
    std::unique_ptr<btCompoundShape> _compound;
    std::unique_ptr<BodyMotionState> _motion;
    std::unique_ptr<btRigidBody> _body;
    std::vector<Collider*> _children;  // solid colliders, in compound order
    std::vector<Collider*> _triggers;  // trigger colliders moving with the body
    int _id = 0;
    int _depth = 0;
    int _layer = 0;
    bool _inWorld = false;
    bool _hasMove = false;
    bool _hasTurn = false;
    Vector3 _movePosition{0, 0, 0};
    Quaternion _moveRotation{1, 0, 0, 0};
    Vector3 _velocity{0, 0, 0};         // kept while the body is out of the world
    Vector3 _angularVelocityRad{0, 0, 0};
    Vector3 _syncedPosition{0, 0, 0};   // the transform's pose as last read or written
    Quaternion _syncedRotation{1, 0, 0, 0};
};

}  // namespace engine
