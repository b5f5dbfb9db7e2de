#pragma once

#include "base/VNBehaviour.h"

/// The umbrella's shield. Its object carries a trigger on the "Shield" layer: enemy bullets that
/// enter it are sent back along the player's facing, and laser beams mirror off it.
class UmbrellaShield : public VNBehaviour {
    ENGINE_REFLECT(UmbrellaShield, VNBehaviour)

    /// A bullet that enters leaves along the player's facing, on the player's side.
    void OnTriggerEnter(engine::Collider& other) override;
};
