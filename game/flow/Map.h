#pragma once

#include <vector>

#include "game/base/VNBehaviour.h"

/// The root behaviour of every map template: at the map's first frame it spawns the player at
/// the map's spawner.
class Map : public VNBehaviour {
    ENGINE_REFLECT(Map, VNBehaviour)

    /// Umbrella modes this map forbids (by number).
    std::vector<int> removeUmbrellaModeArray;

    void Start() override;
};
