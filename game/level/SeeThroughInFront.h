#pragma once

#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"

namespace engine {
class MeshRenderer;
}

/// Draws its object's shape see-through (at `alpha`) while it stands between the camera and the
/// player and covers the player on the screen: a falling rock the player has already passed no
/// longer hides the player. Opaque again as soon as it does not.
class SeeThroughInFront : public VNBehaviour {
    ENGINE_REFLECT(SeeThroughInFront, VNBehaviour)

    float alpha = 0.3f;
    float radius = 0.8f;  ///< units: how far around its centre the shape covers

    void Awake() override;
    void LateUpdate() override;

    /// Whether a shape at `shape` of `radius` covers the player's middle at `player`, both seen by
    /// a camera at `eye` looking along `forward`.
    static bool Covers(const engine::Vector3& eye, const engine::Vector3& forward, const engine::Vector3& shape,
                       float radius, const engine::Vector3& player);

private:
    engine::Ref<engine::MeshRenderer> _renderer;
    float _opaqueAlpha = 1;
};
