#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "game/player/Player.h"
#include "tests/game/combat/StageScene.h"
#include "tests/game/player/LevelDriver.h"
#include "tests/support/TestWorld.h"

/// A bare World for the player's behaviours, with the stand-in state machine (see StageScene),
/// the tap detector and the shipped player ("Prefabs/Player") at the arena, under the map. It
/// reaches Home, then Playing, as the game does; the menus, the map series and the framework are
/// not there.
class PlayerWorld : public LevelDriver {
public:
    /// Builds the World with the player, and enters Playing unless `play` is false.
    explicit PlayerWorld(bool play = true);

    testing_support::TestWorld& test() override { return _scene.test(); }
    testing_support::LogCapture& log() { return _scene.log(); }

    /// The stand-in state machine.
    StageStandIn& game() const { return _scene.stage(); }
    /// The map object: the player, its ragdoll and what the test spawns live under it.
    engine::GameObject& map() const { return _scene.map(); }
    engine::Joystick& joystick() const override { return *_scene.screen().joystick; }
    /// The World's player.
    Player& player() const override;

    /// An instance of a shipped template under the map, at a position, turned about the vertical.
    engine::GameObject* Spawn(const std::string& path, const engine::Vector3& position, float yaw = 0) {
        return _scene.Spawn(path, position, yaw);
    }

private:
    StageScene _scene;
};
