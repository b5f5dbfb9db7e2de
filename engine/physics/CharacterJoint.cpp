/*
 * Keeps the joint's settings and passes its lifetime on to the PhysicsWorld, which does the
 * building. Enabling adds the joint, disabling or destroying removes it, and a setter stores its
 * value before asking for a rebuild. While _physics is null a setter only stores.
 */
#include "engine/physics/CharacterJoint.h"

#include <algorithm>

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void CharacterJoint::Reflect(TypeBuilder<CharacterJoint>& type) {
    type.Field("connectedBody", &CharacterJoint::_connectedBody)
        .Field("anchor", &CharacterJoint::_anchor)
        .Field("axis", &CharacterJoint::_axis)
        .Field("swingLimit", &CharacterJoint::_swingLimit)
        .Field("twistLimit", &CharacterJoint::_twistLimit);
}

// Defined here because the header only forward-declares btConeTwistConstraint, and unique_ptr
// needs the full type to destroy it.
CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
    if (_physics) _physics->RemoveJoint(*this);
}

void CharacterJoint::OnEnable() {
    if (World* world = gameObject().world()) world->GetSystem<PhysicsWorld>().AddJoint(*this);
}

void CharacterJoint::OnDisable() {
    if (_physics) _physics->RemoveJoint(*this);
}

void CharacterJoint::Rebuild() {
    if (_physics) _physics->RebuildJoint(*this);
}

void CharacterJoint::setConnectedBody(Rigidbody* body) {
    _connectedBody = body;
    Rebuild();
}

void CharacterJoint::setAnchor(const Vector3& anchor) {
    _anchor = anchor;
    Rebuild();
}

void CharacterJoint::setAxis(const Vector3& axis) {
    _axis = axis;
    Rebuild();
}

void CharacterJoint::setLimits(float swingDegrees, float twistDegrees) {
    // Out-of-range angles are pulled in: setLimits(200, -5) stores 180 and 0.
    _swingLimit = std::clamp(swingDegrees, 0.0f, 180.0f);
    _twistLimit = std::clamp(twistDegrees, 0.0f, 180.0f);
    Rebuild();
}

}  // namespace engine
