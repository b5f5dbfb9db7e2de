#pragma once

#include "engine/core/Ref.h"
#include "game/combat/Character.h"
#include "game/combat/Umbrella.h"

/// The character the player steers, as the umbrella's parts, the enemies and the beams see it:
/// where it stands and faces, the umbrella it carries and how slowly the open glider lets it
/// fall. Player is the one kind; it provides itself to the World under this name as well as its
/// own, so that combat needs nothing of the player's movement, goal and tuning.
class PlayerCharacter : public Character {
    ENGINE_REFLECT(PlayerCharacter, Character)

    engine::Ref<Umbrella> umbrella;

    /// The lowest vertical velocity the open glider allows, units per second (negative: a fall).
    virtual float glideFallLimit() const = 0;
};
