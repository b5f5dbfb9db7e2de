#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "base/VNBehaviour.h"

namespace engine {
class Rigidbody;
}

/// The root of a ragdoll template: what a character turns into when it dies. Its bones take the
/// dead character's pose and its bodies are flung away from whatever dealt the blow.
class DeadRagdoll : public VNBehaviour {
    ENGINE_REFLECT(DeadRagdoll, VNBehaviour)

    engine::Ref<engine::GameObject> bonesRoot;
    /// Extra downward acceleration, units per second squared, on top of the physics' gravity.
    float gravityMultiplier = 0;

    const std::vector<engine::Ref<engine::Transform>>& myBones() const { return _myBones; }
    void setMyBones(std::vector<engine::Ref<engine::Transform>> bones) { _myBones = std::move(bones); }
    const std::vector<engine::Ref<engine::Rigidbody>>& rigidbodies() const { return _rbs; }

    void Awake() override;
    void Update() override;
    /// Gives every body of the ragdoll this velocity (units per second) and spin (radians per second).
    void LaunchRagdoll(const engine::Vector3& velocity, const engine::Vector3& angularVelocity);

private:
    std::vector<engine::Ref<engine::Transform>> _myBones;
    std::vector<engine::Ref<engine::Rigidbody>> _rbs;
};
