/*
 * Each LateUpdate moves the rig towards the target's aim point plus offset, then hands its pose to
 * the main camera. _velocity carries the spring's speed between frames, so a new target or a snap
 * zeroes it.
 */
#include "engine/render/FollowCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/core/Transform.h"

namespace engine {

void FollowCamera::Reflect(TypeBuilder<FollowCamera>& type) {
    type.Field("follow", &FollowCamera::follow)
        .Field("offset", &FollowCamera::offset)
        .Field("damping", &FollowCamera::damping)
        .Field("lookAtTarget", &FollowCamera::lookAtTarget)
        .Field("targetOffset", &FollowCamera::targetOffset);
}

void FollowCamera::Follow(Transform* target) {
    follow = target;
    // Speed gathered while chasing the previous target would otherwise leak into the new glide.
    _velocity = Vector3(0);
}

void FollowCamera::SnapToTarget() {
    Transform* target = follow.get();
    if (!target) return;
    transform().setPosition(Aim(*target) + offset);
    _velocity = Vector3(0);
    if (lookAtTarget) transform().LookAt(Aim(*target));
}

void FollowCamera::LateUpdate() {
    Transform* target = follow.get();
    if (!target) return;
    float deltaTime = Time::deltaTime();
    if (damping <= 0) {
        SnapToTarget();
    } else if (deltaTime > 0) {
        Vector3 goal = Aim(*target) + offset;
        transform().setPosition(math::SmoothDamp(transform().position(), goal, _velocity, damping, deltaTime));
        // Turning comes after moving because the direction depends on the new position.
        if (lookAtTarget) transform().LookAt(Aim(*target));
    }
    // Runs even when no game time passed, so the main camera still takes the pose of a rig that
    // held still.
    DriveMainCamera();
}

void FollowCamera::DriveMainCamera() {
    if (GetComponent<Camera>()) return;  // a rig on the camera itself moves it already
    Camera* camera = Camera::main();
    if (!camera) return;
    camera->transform().setPosition(transform().position());
    camera->transform().setRotation(transform().rotation());
}

}  // namespace engine
