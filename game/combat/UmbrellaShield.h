#pragma once

#include "game/base/VNBehaviour.h"

/// The umbrella's shield. Its object carries a trigger on the "Shield" layer: enemy bullets that
/// enter it are sent back along the player's facing, and laser beams mirror off it.
class UmbrellaShield : public VNBehaviour {
    ENGINE_REFLECT(UmbrellaShield, VNBehaviour)
};
