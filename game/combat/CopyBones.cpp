/*
 * Gathers tagged bones in a fixed walk order and copies a pose from one skeleton to another by
 * index. The living character and its ragdoll both use CollectBones, which is what makes equal
 * indices mean corresponding bones.
 */
#include "game/combat/CopyBones.h"

#include <algorithm>

#include "engine/core/Transform.h"

void CopyBones::Reflect(engine::TypeBuilder<CopyBones>& type) { type.Field("bonesRoot", &CopyBones::bonesRoot); }

namespace {

void Collect(engine::GameObject& object, std::vector<engine::Ref<engine::Transform>>& bones) {
    // The tag decides only whether this object is listed; the walk goes on below untagged objects
    // too.
    if (object.CompareTag(CopyBones::BONE_TAG)) bones.push_back(&object.transform());
    for (const auto& child : object.children()) Collect(*child, bones);
}

}  // namespace

std::vector<engine::Ref<engine::Transform>> CopyBones::CollectBones(engine::GameObject* root) {
    std::vector<engine::Ref<engine::Transform>> bones;
    if (root) Collect(*root, bones);
    return bones;
}

void CopyBones::Awake() {
    VNBehaviour::Awake();
    _myBones = CollectBones(bonesRoot.get());
}

void CopyBones::PasteBonesToTarget(const std::vector<engine::Ref<engine::Transform>>& targetBones) const {
    size_t count = std::min(targetBones.size(), _myBones.size());
    for (size_t i = 0; i < count; ++i) {
        engine::Transform* target = targetBones[i].get();
        const engine::Transform* living = _myBones[i].get();
        if (!target || !living) continue;
        // Local values carry the pose over between different hierarchies; untagged objects between
        // bones keep the target's own transforms.
        target->setLocalPosition(living->localPosition());
        target->setLocalRotation(living->localRotation());
        target->setLocalScale(living->localScale());
    }
}
