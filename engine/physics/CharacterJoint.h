#pragma once

#include <memory>

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

class btConeTwistConstraint;

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// A ball-and-socket joint with a cone-shaped swing limit and a twist limit, between the Rigidbody
/// on its object and `connectedBody` (or a fixed point in the world when there is none): what
/// ragdoll bones hang from. The jointed bodies do not collide with each other.
class CharacterJoint : public Behaviour {
    ENGINE_REFLECT(CharacterJoint, engine::Behaviour)

public:
    CharacterJoint();
    ~CharacterJoint() override;

    Rigidbody* connectedBody() const { return _connectedBody.get(); }
    void setConnectedBody(Rigidbody* body);
    /// The joint's point in this object's local space.
    const Vector3& anchor() const { return _anchor; }
    void setAnchor(const Vector3& anchor);
    /// The twist axis in this object's local space.
    const Vector3& axis() const { return _axis; }
    void setAxis(const Vector3& axis);
    /// Half angle of the swing cone, in degrees (0..180).
    float swingLimit() const { return _swingLimit; }
    /// Twist either way about the axis, in degrees (0..180).
    float twistLimit() const { return _twistLimit; }
    void setLimits(float swingDegrees, float twistDegrees);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Rebuild();

    Ref<Rigidbody> _connectedBody;
    Vector3 _anchor{0, 0, 0};
    Vector3 _axis{1, 0, 0};
    float _swingLimit = 45.0f;
    float _twistLimit = 20.0f;

    // Physics world state, kept by PhysicsWorld.
    PhysicsWorld* _physics = nullptr;
    std::unique_ptr<btConeTwistConstraint> _constraint;
    Rigidbody* _builtBody = nullptr;
    Rigidbody* _builtConnected = nullptr;
};

}  // namespace engine
