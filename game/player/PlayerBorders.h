#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "base/VNBehaviour.h"

/// Keeps the player on walkable ground: a ring of small solid walls that follows the player and,
/// after every frame, stands in each direction at the last probed distance that still has ground
/// under it, so that the body stops at a platform's edge instead of walking off.
class PlayerBorders : public VNBehaviour {
    ENGINE_REFLECT(PlayerBorders, VNBehaviour)

    static constexpr const char* PARENT_NAME = "_PlayerBorders";

    /// Draws the walls; they collide either way.
    bool showBorder = false;
    /// The first probe's distance, and the walls' distance when there is no ground at all.
    float _minDistance = 0.6f;
    /// The probes are spread from `_minDistance` towards this distance.
    float _distance = 2;
    /// Walls, one per direction.
    int _count = 8;
    /// Length of each downward ground probe, from the player's height.
    float _maxHeight = 2.5f;
    /// Ground probes per direction.
    int _testsCount = 10;
    int _bordersLayer = 0;
    /// Authored as the layers the probes ignore; from creation on, the layers they test.
    engine::LayerMask _ignoreLayers;
    std::vector<engine::Ref<engine::Transform>> _borders;
    engine::Ref<engine::GameObject> _bordersParent;

    void Awake() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Where probe `index` of a direction lies from the player.
    float ProbeDistance(int index) const;

private:
    float WallDistance(const engine::Vector3& centre, const engine::Vector3& direction);
    bool GroundUnder(const engine::Vector3& top) const;

    // The colliders that may lie under one direction's probes, found once for all ten of them.
    std::vector<engine::Collider*> _candidates;
};
