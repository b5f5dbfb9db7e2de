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

protected:
    void AttachHandlers() override;
};
