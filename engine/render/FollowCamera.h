#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace engine {


/// A camera rig that keeps its object at `offset` from a target's world position, eased with a
/// critically damped spring of `damping` seconds (0: rigidly), after all frame updates
/// (LateUpdate), in game time. Its rotation is authored, or with `lookAtTarget` turned towards
/// the target every frame. Without a target, or once the target is destroyed, it stays where it is.
/// A rig without a Camera of its own is a virtual camera: while it follows a target, the main
/// camera takes the rig's pose after it moves, so what is drawn and where taps land agree.
class FollowCamera : public Behaviour {
    ENGINE_REFLECT(FollowCamera, engine::Behaviour)

public:
    Ref<Transform> follow;
    Vector3 offset{0, 10, -7};
    /// World units from the target to the point followed and looked at: where on the screen the
    /// target sits (towards the rig, the target shows higher up).
    Vector3 targetOffset{0, 0, 0};
    float damping = 0.2f;
    bool lookAtTarget = false;

    /// Sets the target (null: none); the rig glides to it from where it is.
    void Follow(Transform* target);
    /// Jumps to the target's offset at once.
    void SnapToTarget();

    void LateUpdate() override;

private:
    void DriveMainCamera();
    Vector3 Aim(const Transform& target) const { return target.position() + targetOffset; }
    Vector3 _velocity{0};
};

}  // namespace engine
