#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "tests/game/combat/ArenaDriver.h"
#include "tests/game/combat/PlayerStandIn.h"
#include "tests/game/combat/StageStandIn.h"
#include "tests/support/TestWorld.h"

/// A bare World for the fight, with stand-ins for what combat reads of the layers above it: a
/// state machine (StageStandIn, with the map object under it and the in-game stick where the
/// shipped one stands) and a player (PlayerStandIn, the shipped player's body) at the arena,
/// under the map. It reaches Home, then Playing, as the game does.
class CombatWorld : public ArenaDriver {
public:
    /// Builds the World with the player, and enters Playing unless `play` is false.
    explicit CombatWorld(bool play = true);
    ~CombatWorld() override;
    CombatWorld(const CombatWorld&) = delete;
    CombatWorld& operator=(const CombatWorld&) = delete;

    testing_support::TestWorld& test() override { return *_test; }
    testing_support::LogCapture& log() { return _log; }

    /// The stand-in state machine.
    StageStandIn& game() const { return *_stage.get(); }
    /// The map object: the player, its ragdoll and what the test spawns live under it.
    engine::GameObject& map() const { return *_stage->map(); }
    engine::Joystick& joystick() const override;
    /// The stand-in player; after its death, the Ref reads as false.
    PlayerStandIn& player() const override { return *_player.get(); }

    /// An instance of a shipped template under the map, at a position, turned about the vertical.
    engine::GameObject* Spawn(const std::string& path, const engine::Vector3& position, float yaw = 0);

private:
    testing_support::LogCapture _log;
    std::unique_ptr<testing_support::TestWorld> _test;
    engine::Ref<StageStandIn> _stage;
    engine::Ref<PlayerStandIn> _player;
};
