#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "tests/support/TestWorld.h"

class PlayerCharacter;
namespace engine {
class Joystick;
class Rigidbody;
}  // namespace engine

/// Playing a level from a test, one physics step per frame (so a frame is exactly one
/// FixedUpdate): the joystick and taps as a finger would give them, and an arena far from every
/// map where the test builds the ground it needs. The same for a World of stand-ins, a bare
/// World with the real state machine and the whole game.
class ArenaDriver {
public:
    static constexpr double kStep = 0.02;
    /// Where the arena is: far outside every map.
    static inline const engine::Vector3 kArena{1000, 0, 0};

    virtual ~ArenaDriver() = default;
    virtual testing_support::TestWorld& test() = 0;
    /// The World's player, as combat sees it.
    virtual PlayerCharacter& player() const = 0;
    /// The in-game screen's joystick.
    virtual engine::Joystick& joystick() const = 0;
    engine::Rigidbody& body() const;

    void Step(int frames = 1);
    void StepSeconds(double seconds);
    /// Puts a finger on the joystick and moves it to (x, y) of its radius, a frame later.
    void HoldJoystick(const engine::Vector2& direction);
    void ReleaseJoystick();
    /// A press and a release `seconds` apart at a screen pixel.
    void Tap(const engine::Vector2& pixel, double seconds = kStep);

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
};
