#pragma once

#include "game/base/VNBehaviour.h"

/// Keeps a world-space panel turned towards the screen: its canvas looks through the scene's
/// rendering camera, and the panel takes that camera's world rotation every frame.
class WorldCamFront : public VNBehaviour {
    ENGINE_REFLECT(WorldCamFront, VNBehaviour)

    void Awake() override;
    void Update() override;
    /// Gives the object the world rotation of its canvas's camera.
    void SetRotation();
};
