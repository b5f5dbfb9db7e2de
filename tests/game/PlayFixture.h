#pragma once

#include "tests/game/GameFixture.h"
#include "tests/game/player/LevelDriver.h"

/// The whole game on the shipped content, playing level 1, for what only the shipped scene can
/// show (its camera, its screens); a behaviour's own rules are tested on a PlayWorld.
class PlayFixture : public GameFixture, public LevelDriver {
public:
    /// Boots, reaches Home with a player, and presses Play unless `play` is false.
    explicit PlayFixture(bool play = true);

    testing_support::TestWorld& test() override { return GameFixture::test(); }
    Player& player() const override;
    engine::Joystick& joystick() const override;
};
