/*
 * Prepares a ragdoll's bones and bodies on waking, so that a dying character can paste its pose
 * and then launch it. Update adds the extra downward pull to the same bodies that LaunchRagdoll
 * sets in motion.
 */
#include "game/combat/DeadRagdoll.h"

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/CopyBones.h"

void DeadRagdoll::Reflect(engine::TypeBuilder<DeadRagdoll>& type) {
    type.Field("bonesRoot", &DeadRagdoll::bonesRoot).Field("gravityMultiplier", &DeadRagdoll::gravityMultiplier);
}

namespace {

// Inside Instantiate the children are not yet marked active when the root wakes, so activity is
// read from the objects' own switches, up to the skeleton's root.
bool SwitchedOn(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::GameObject* node = &object; node; node = node->parent()) {
        if (!node->activeSelf()) return false;
        // The root's own switch counts, but those of its ancestors do not.
        if (node == &root) return true;
    }
    return true;
}

}  // namespace

void DeadRagdoll::Awake() {
    VNBehaviour::Awake();
    _rbs.clear();
    if (engine::GameObject* root = bonesRoot.get())
        for (engine::Rigidbody* body : root->GetComponentsInChildren<engine::Rigidbody>(true))
            if (SwitchedOn(body->gameObject(), *root)) _rbs.emplace_back(body);
    // Bones are collected whether switched on or not, unlike the bodies, so the indices stay
    // aligned with the living skeleton.
    _myBones = CopyBones::CollectBones(bonesRoot.get());
}

void DeadRagdoll::Update() {
    if (gravityMultiplier == 0) return;
    float deltaTime = engine::Time::deltaTime();
    // Scaling by the frame time makes this an acceleration: a multiplier of 10 over 0.02 seconds
    // adds 0.2 units per second downward.
    engine::Vector3 pull = engine::Vector3(0, -1, 0) * (deltaTime * gravityMultiplier);
    for (const auto& body : _rbs)
        if (body) body->setVelocity(body->velocity() + pull);
}

void DeadRagdoll::LaunchRagdoll(const engine::Vector3& velocity, const engine::Vector3& angularVelocity) {
    for (const auto& body : _rbs) {
        if (!body) continue;
        body->setVelocity(velocity);
        body->setAngularVelocity(angularVelocity);
    }
}
