#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "base/VNBehaviour.h"

/// On a living character: its skeleton's bones, so that the ragdoll it turns into takes over its
/// exact pose.
class CopyBones : public VNBehaviour {
    ENGINE_REFLECT(CopyBones, VNBehaviour)

    static constexpr const char* BONE_TAG = "Bone";

    engine::Ref<engine::GameObject> bonesRoot;
    /// The transforms tagged "Bone" under `bonesRoot` (root included), depth first.
    std::vector<engine::Ref<engine::Transform>> _myBones;

    void Awake() override;
    /// Sets each target bone's local position, rotation and scale to those of the living bone of
    /// the same index. Bones beyond the living skeleton's, and bones already gone, are left alone.
    void PasteBonesToTarget(const std::vector<engine::Ref<engine::Transform>>& targetBones) const;

    /// The bones tagged "Bone" under `root` (root included), parent before children.
    static std::vector<engine::Ref<engine::Transform>> CollectBones(engine::GameObject* root);
};
