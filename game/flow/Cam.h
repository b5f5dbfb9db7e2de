#pragma once

#include "base/VNBehaviour.h"

namespace engine {
class Camera;
class FollowCamera;
}  // namespace engine

/// The camera holder: the scene's rendering camera and the follow-camera rig used in play.
class Cam : public VNBehaviour {
    ENGINE_REFLECT(Cam, VNBehaviour)

    /// World units the camera looks nearer than a fallen player, which then shows above the middle.
    static constexpr float FALLEN_FRAMING = 7;

    engine::Ref<engine::Camera> vnCamera;
    engine::Ref<engine::FollowCamera> virtualCameraGame;

    void Awake() override;
    /// Points the rig at the World's player and puts the view on it at once, and at its ragdoll once
    /// it falls, so that a loss shows where the player fell however far the blow flung it.
    void SetCameraPlayerTarget();
};
