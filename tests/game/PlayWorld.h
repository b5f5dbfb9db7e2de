#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "platform/core/Services.h"
#include "tests/support/TestWorld.h"

class DataManager;
class Game;
class Player;
class PlayerMovement;
class PlayerSpawner;
namespace engine {
class Joystick;
class Rigidbody;
}  // namespace engine

/// A bare World for one level's behaviours, without the shipped scene: the state machine (with no
/// menus but the in-game screen's joystick and mode buttons where the shipped ones stand, and no
/// framework), the saved level, an event system, the tap detector, and a map chooser whose one map is an arena:
/// nothing but a spawner of the shipped player template. Home builds the arena and its first frame
/// spawns the player, as in the game; then it enters Playing. It is stepped one physics step per
/// frame, so a frame is exactly one FixedUpdate.
class PlayWorld {
public:
    static constexpr double kStep = 0.02;
    /// Where the player starts and tests build their ground: far from the origin, as in a map.
    static inline const engine::Vector3 kArena{1000, 0, 0};

    /// Builds the World, reaches Home with a player, and enters Playing unless `play` is false.
    explicit PlayWorld(bool play = true);
    ~PlayWorld();
    PlayWorld(const PlayWorld&) = delete;
    PlayWorld& operator=(const PlayWorld&) = delete;

    testing_support::TestWorld& test() { return *_test; }
    platform::Services& services() { return *_services; }
    testing_support::LogCapture& log() { return _log; }

    Game& game() const;
    DataManager& data() const;
    /// The current map's root: the player, its ragdoll and what the test spawns live under it.
    engine::GameObject& map() const;
    PlayerSpawner& spawner() const;
    engine::Joystick& joystick() const;
    Player& player() const;
    PlayerMovement& movement() const;
    engine::Rigidbody& body() const;

    /// The shipped framework object ("Prefabs/VNManager"), for behaviours that play sounds or
    /// haptics through it.
    void AddFramework();
    /// A camera with a listener `offset` from the arena's centre, looking at it.
    void AddListener(const engine::Vector3& offset);

    /// Clicks the active, interactable button of that name; false when there is none.
    bool Press(const std::string& name);
    void Step(int frames = 1);
    void StepSeconds(double seconds);
    /// Puts a finger on the joystick and moves it to (x, y) of its radius, a frame later.
    void HoldJoystick(const engine::Vector2& direction);
    void ReleaseJoystick();
    /// A press and a release `seconds` apart at a screen pixel.
    void Tap(const engine::Vector2& pixel, double seconds = kStep);

    /// An instance of a shipped template under the map, at a position, turned about the vertical.
    engine::GameObject* Spawn(const std::string& path, const engine::Vector3& position, float yaw = 0);
    /// A static box of `size` centred at `centre` (arena coordinates), on a named layer.
    engine::GameObject* Box(const std::string& name, const engine::Vector3& centre, const engine::Vector3& size,
                            const std::string& layer = "Level");
    /// Flat ground of `size` whose top is at the arena's height, centred on the arena.
    engine::GameObject* Ground(const engine::Vector3& size = engine::Vector3(20, 1, 20));
    /// Moves the player to `offset` from the arena's centre, at rest, facing +Z.
    void PlacePlayer(const engine::Vector3& offset = engine::Vector3(0, 0, 0));
    /// The player's position relative to the arena's centre.
    engine::Vector3 PlayerOffset() const;

private:
    engine::Vector2 JoystickCentre() const;
    float JoystickRadius() const;

    testing_support::LogCapture _log;
    std::unique_ptr<platform::Services> _services;
    std::unique_ptr<testing_support::TestWorld> _test;
};
