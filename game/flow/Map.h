#pragma once

#include <vector>

#include "base/VNBehaviour.h"
#include "game/combat/Umbrella.h"

/// The root behaviour of every map template: at the map's first frame it spawns the player at
/// the map's spawner and hides the umbrella mode buttons of the modes it forbids (the player then
/// starts in a mode the map offers).
class Map : public VNBehaviour {
    ENGINE_REFLECT(Map, VNBehaviour)

    /// Umbrella modes this map forbids.
    std::vector<UmbrellaMode> removeUmbrellaModeArray;

    void Start() override;
    /// Shows exactly the in-game menu's mode buttons whose mode this map allows; the umbrella's
    /// mode is left as it is.
    void RemoveUnwantedUmbrellaMode();
    /// When the map forbids the player's start mode, the player starts in the first mode it offers.
    void StartInAnOfferedMode();
};
