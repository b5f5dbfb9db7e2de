#include "game/combat/DeadRagdoll.h"

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/CopyBones.h"

void DeadRagdoll::Reflect(engine::TypeBuilder<DeadRagdoll>& type) {
    type.Field("bonesRoot", &DeadRagdoll::bonesRoot).Field("gravityMultiplier", &DeadRagdoll::gravityMultiplier);
}

void DeadRagdoll::Awake() {
    VNBehaviour::Awake();
    _rbs.clear();
    if (engine::GameObject* root = bonesRoot.get())
        for (engine::Rigidbody* body : root->GetComponentsInChildren<engine::Rigidbody>()) _rbs.emplace_back(body);
    _myBones = CopyBones::CollectBones(bonesRoot.get());
}

void DeadRagdoll::Update() {
    if (gravityMultiplier == 0) return;
    float deltaTime = engine::Time::deltaTime();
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
