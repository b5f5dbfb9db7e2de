#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "platform/services/Services.h"
#include "tests/game/player/LevelDriver.h"
#include "tests/support/TestWorld.h"

class DataManager;
class Game;
class PlayerSpawner;

/// A bare World for one level's behaviours, without the shipped scene: the state machine (with no
/// menus but the in-game screen's joystick and mode buttons where the shipped ones stand, and no
/// framework), the saved level, an event system, the tap detector, and a map chooser whose one map
/// is an arena: nothing but a spawner of the shipped player template. Home builds the arena and
/// its first frame spawns the player, as in the game; then it enters Playing.
class PlayWorld : public LevelDriver {
public:
    /// Builds the World, reaches Home with a player, and enters Playing unless `play` is false.
    explicit PlayWorld(bool play = true);
    ~PlayWorld() override;
    PlayWorld(const PlayWorld&) = delete;
    PlayWorld& operator=(const PlayWorld&) = delete;

    testing_support::TestWorld& test() override { return *_test; }
    platform::Services& services() { return *_services; }
    testing_support::LogCapture& log() { return _log; }

    Game& game() const;
    DataManager& data() const;
    /// The current map's root: the player, its ragdoll and what the test spawns live under it.
    engine::GameObject& map() const;
    PlayerSpawner& spawner() const;
    engine::Joystick& joystick() const override;
    Player& player() const override;

    /// The shipped framework object ("Prefabs/VNManager"), for behaviours that play sounds or
    /// haptics through it.
    void AddFramework();
    /// A camera with a listener `offset` from the arena's centre, looking at it.
    void AddListener(const engine::Vector3& offset);

    /// Clicks the active, interactable button of that name; false when there is none.
    bool Press(const std::string& name);
    /// An instance of a shipped template under the map, at a position, turned about the vertical.
    engine::GameObject* Spawn(const std::string& path, const engine::Vector3& position, float yaw = 0);

private:
    testing_support::LogCapture _log;
    std::unique_ptr<platform::Services> _services;
    std::unique_ptr<testing_support::TestWorld> _test;
};
