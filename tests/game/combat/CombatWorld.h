#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "tests/game/combat/ArenaDriver.h"
#include "tests/game/combat/PlayerStandIn.h"
#include "tests/game/combat/StageScene.h"
#include "tests/support/TestWorld.h"

/// A bare World for the fight, with stand-ins for what combat reads of the layers above it (see
/// StageScene): the state machine, and a player (PlayerStandIn, the shipped player's body) at
/// the arena, under the map. It reaches Home, then Playing, as the game does.
class CombatWorld : public ArenaDriver {
public:
    /// Builds the World with the player, and enters Playing unless `play` is false.
    explicit CombatWorld(bool play = true);

    testing_support::TestWorld& test() override { return _scene.test(); }
    testing_support::LogCapture& log() { return _scene.log(); }

    /// The stand-in state machine.
    StageStandIn& game() const { return _scene.stage(); }
    /// The map object: the player, its ragdoll and what the test spawns live under it.
    engine::GameObject& map() const { return _scene.map(); }
    engine::Joystick& joystick() const override { return *_scene.screen().joystick; }
    PlayerStandIn& player() const override { return *_player.get(); }

    /// An instance of a shipped template under the map, at a position, turned about the vertical.
    engine::GameObject* Spawn(const std::string& path, const engine::Vector3& position, float yaw = 0) {
        return _scene.Spawn(path, position, yaw);
    }

private:
    StageScene _scene;
    engine::Ref<PlayerStandIn> _player;
};
