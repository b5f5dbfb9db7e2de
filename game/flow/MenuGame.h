#pragma once

#include "game/flow/Menu.h"

namespace engine {
class Joystick;
}

/// The in-game screen: Back abandons the level; the joystick drives the player.
class MenuGame : public Menu {
    ENGINE_REFLECT(MenuGame, Menu)

    engine::Ref<engine::Button> bBack;
    engine::Ref<engine::Joystick> joystick;

    /// The phone's Back key (Escape in a window) does what the Back button does.
    void Update() override;

protected:
    void AttachHandlers() override;
};
