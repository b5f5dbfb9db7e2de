#pragma once

#include <memory>

#include "game/combat/PlayerCharacter.h"

namespace engine {
class Template;
}

/// A stand-in for the player, as combat sees it: the shipped player's body (its collider, rigid
/// body, skeleton, animator, ragdoll and umbrella) with none of the player's own behaviours, so
/// it neither runs, attacks nor ends the level when it dies.
class PlayerStandIn : public PlayerCharacter {
    ENGINE_REFLECT(PlayerStandIn, PlayerCharacter)

    /// The shipped player's value, read from its template.
    float gliderFallMaxSpeed = -1.5f;

    float glideFallLimit() const override { return gliderFallMaxSpeed; }
    /// Makes this the World's PlayerCharacter and finds the umbrella among its objects.
    void Awake() override;

    /// The shipped player template ("Prefabs/Player") with the player's own components taken out
    /// or replaced by stand-ins; null, with the reason logged, when it cannot be read.
    static std::shared_ptr<engine::Template> Template();
};
