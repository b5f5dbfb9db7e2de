#pragma once

#include "base/VNBehaviour.h"

/// Keeps a world-space panel turned towards the screen: its canvas looks through the scene's
/// rendering camera, and the panel takes that camera's world rotation every frame. With
/// `hideInFrontOfPlayer` the panel is not drawn while it stands between the camera and the
/// player (a sign the player walks behind must not hide the player).
class WorldCamFront : public VNBehaviour {
    ENGINE_REFLECT(WorldCamFront, VNBehaviour)

    bool hideInFrontOfPlayer = false;
    /// Not drawn once the player has walked `passedDistance` beyond it (nearer the camera than the
    /// player by that much): a sign that has shown the way does not drift down over the stick.
    bool hideWhenPassed = false;
    float passedDistance = 3;  ///< units along the ground
    /// How far around the player's middle the panel must keep clear, in world units.
    static constexpr float kPlayerClearance = 0.9f;

    void Awake() override;
    void Update() override;
    /// Gives the object the world rotation of its canvas's camera.
    void SetRotation();
    /// Whether the panel lies on the camera's line of sight to the player, within the clearance.
    bool StandsInFrontOfPlayer() const;
    /// Whether the player stands `passedDistance` or more beyond the panel, as the camera looks.
    bool PassedByPlayer() const;
};
