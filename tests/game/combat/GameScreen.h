#pragma once

#include <functional>

#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

namespace engine {
class Joystick;
}

/// The in-game screen with only its joystick and mode buttons, where the shipped ones stand on a
/// 1080 × 1920 screen ("Canvas/GameMenu/Joystick", "…/bSword", "…/bShield", "…/bGlider").
struct GameScreen {
    engine::GameObject* screen = nullptr;
    engine::Joystick* joystick = nullptr;

    /// Builds it, active as in the scene file so that its controls wake now; `first` runs on the
    /// screen's object before its controls are made.
    static GameScreen Build(testing_support::TestWorld& test,
                            const std::function<void(engine::GameObject& screen)>& first = {});
};
