#pragma once

#include <memory>

#include "engine/content/Template.h"
#include "base/VNBehaviour.h"

/// Where a map's player starts: its pose is the player's starting pose.
class PlayerSpawner : public VNBehaviour {
    ENGINE_REFLECT(PlayerSpawner, VNBehaviour)

    std::shared_ptr<engine::Template> playerPrefab;

    /// Replaces any live player by a new one at the spawner, under the current map, and points
    /// the camera at it.
    void SpawnPlayer();
};
