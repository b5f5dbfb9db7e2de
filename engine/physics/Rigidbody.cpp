/*
 * Keeps a body's settings and velocities in its own fields and passes them on to a Bullet body
 * while there is one. Enabling registers the component with the PhysicsWorld of its World;
 * disabling or destroying it takes it out again. Mass and kinematic changes go through the
 * PhysicsWorld by way of Refresh, while drag, gravity use and constraints are pushed straight to
 * Bullet by ApplySettings. Motion is read from Bullet while the body is in the world and from the
 * stored fields or the transform otherwise, so setters work before the body is simulated.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BodyMotionState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

const EnumInfo& EnumTraits<RigidbodyConstraints>::Info() {
    // Values are bits that combine: 14 is 2 + 4 + 8. ApplySettings relies on X, Y and Z being
    // neighbouring bits in that order.
    static const EnumInfo info{"RigidbodyConstraints",
                               {{"None", 0},
                                {"FreezePositionX", 2},
                                {"FreezePositionY", 4},
                                {"FreezePositionZ", 8},
                                {"FreezeRotationX", 16},
                                {"FreezeRotationY", 32},
                                {"FreezeRotationZ", 64},
                                {"FreezePosition", 14},
                                {"FreezeRotation", 112},
                                {"FreezeAll", 126}},
                               true};
    return info;
}

const EnumInfo& EnumTraits<ForceMode>::Info() {
    static const EnumInfo info{
        "ForceMode", {{"Force", 0}, {"Acceleration", 5}, {"Impulse", 1}, {"VelocityChange", 2}}};
    return info;
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& type) {
    type.Field("mass", &Rigidbody::_mass, AbovePositive(1.0f))
        .Field("drag", &Rigidbody::_drag, NotNegative())
        .Field("angularDrag", &Rigidbody::_angularDrag, NotNegative())
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("constraints", &Rigidbody::_constraints);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (_physics) _physics->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (World* world = gameObject().world()) world->GetSystem<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (_physics) _physics->RemoveBody(*this);
}

void Rigidbody::Refresh() {
    if (_physics) _physics->RefreshBody(*this);
}

void Rigidbody::setMass(float mass) {
    // Mass stays above zero because AddForce divides by it; NaN fails the comparison too and ends
    // up as the tiny mass.
    _mass = mass > 0 ? mass : 1e-7f;
    Refresh();
}

void Rigidbody::setDrag(float drag) {
    _drag = std::max(drag, 0.0f);
    ApplySettings();
}

void Rigidbody::setAngularDrag(float drag) {
    _angularDrag = std::max(drag, 0.0f);
    ApplySettings();
}

void Rigidbody::setUseGravity(bool use) {
    _useGravity = use;
    ApplySettings();
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == _isKinematic) return;
    _isKinematic = kinematic;
    Refresh();
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    ApplySettings();
}

// Damping as the engine's drag means it: each step divides the velocity by 1 + drag * step.
static float DampingPerSecond(float drag, float step) {
    if (drag <= 0 || step <= 0) return 0;
    // Bullet scales velocity by (1 - damping)^step, so this solves for the damping that makes that
    // factor 1 / (1 + drag * step). With drag 1 and step 0.02 it gives about 0.63, and each step
    // then keeps 1 / 1.02, about 98%, of the velocity.
    return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

void Rigidbody::ApplySettings() {
    // Tests _body rather than _inWorld, so a Bullet body that exists outside the world gets its
    // settings too.
    if (!_body) return;
    float step = _physics ? _physics->stepLength() : 0.02f;
    _body->setDamping(DampingPerSecond(_drag, step), DampingPerSecond(_angularDrag, step));
    int bits = static_cast<int>(_constraints);
    // Turns three neighbouring bits into a per-axis factor, 0 for frozen and 1 for free.
    // Constraints 80 (16 + 64) give an angular factor of (0, 1, 0): only turning about Y remains.
    auto factor = [bits](int first) {
        return btVector3((bits & first) ? 0.0f : 1.0f, (bits & (first << 1)) ? 0.0f : 1.0f,
                         (bits & (first << 2)) ? 0.0f : 1.0f);
    };
    _body->setLinearFactor(factor(2));
    _body->setAngularFactor(factor(16));
    if (_isKinematic) return;
    btVector3 gravity = _physics ? ToBt(_physics->gravity()) : btVector3(0, -9.81f, 0);
    _body->setGravity(_useGravity ? gravity : btVector3(0, 0, 0));
    // A sleeping body is not integrated, so without waking it new gravity or freed axes would show
    // no effect.
    _body->activate(true);
}

Vector3 Rigidbody::velocity() const { return _inWorld ? FromBt(_body->getLinearVelocity()) : _velocity; }

void Rigidbody::setVelocity(const Vector3& velocity) {
    // Stored even when Bullet takes it as well; outside the world this is what velocity() returns.
    _velocity = velocity;
    if (!_inWorld || _isKinematic) return;
    // Frozen axes hold still whatever the caller asks.
    _body->setLinearVelocity(ToBt(velocity) * _body->getLinearFactor());
    // A zero velocity does not wake the body, so stopping one that rests leaves it asleep.
    if (glm::dot(velocity, velocity) > 0) _body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return _inWorld ? FromBt(_body->getAngularVelocity()) : _angularVelocityRad;
}

void Rigidbody::setAngularVelocity(const Vector3& velocity) {
    _angularVelocityRad = velocity;
    if (!_inWorld || _isKinematic) return;
    _body->setAngularVelocity(ToBt(velocity) * _body->getAngularFactor());
    if (glm::dot(velocity, velocity) > 0) _body->activate(true);
}

Vector3 Rigidbody::position() const {
    return _inWorld ? FromBt(_body->getWorldTransform().getOrigin()) : transform().position();
}

Quaternion Rigidbody::rotation() const {
    return _inWorld ? FromBt(_body->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::MovePosition(const Vector3& position) {
    // Only records the target; a later call replaces an earlier one that is still pending.
    _movePosition = position;
    _hasMove = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    _moveRotation = glm::normalize(rotation);
    _hasTurn = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (_isKinematic) return;
    if (!_inWorld) {
        // With no step to act over, only the instant modes count here, and Force and Acceleration
        // are dropped. An impulse of 10 on mass 2 adds 5 to the stored velocity.
        if (mode == ForceMode::Impulse) _velocity += force / _mass;
        else if (mode == ForceMode::VelocityChange) _velocity += force;
        return;
    }
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: _body->applyCentralForce(f); break;
        // Bullet divides the force by the mass again, so the result does not depend on it.
        case ForceMode::Acceleration: _body->applyCentralForce(f * _mass); break;
        case ForceMode::Impulse: _body->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange:
            // Setting a velocity bypasses the linear factor that Bullet applies to forces and
            // impulses, so frozen axes are masked by hand.
            _body->setLinearVelocity(_body->getLinearVelocity() + f * _body->getLinearFactor());
            break;
    }
    _body->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (_isKinematic || !_inWorld) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: _body->applyTorque(t); break;
        case ForceMode::Impulse: _body->applyTorqueImpulse(t); break;
        case ForceMode::Acceleration:
            // Adds one step's worth of turning at once, which avoids going through the inertia: 10
            // rad/s² over 0.02 s adds 0.2 rad/s.
            _body->setAngularVelocity(_body->getAngularVelocity() + t * _body->getAngularFactor() *
                                                                        (_physics ? _physics->stepLength() : 0.02f));
            break;
        case ForceMode::VelocityChange:
            _body->setAngularVelocity(_body->getAngularVelocity() + t * _body->getAngularFactor());
            break;
    }
    _body->activate(true);
}

bool Rigidbody::IsSleeping() const { return _inWorld && !_isKinematic && !_body->isActive(); }

void Rigidbody::WakeUp() {
    if (_inWorld) _body->activate(true);
}

}  // namespace engine
