#pragma once

#include "game/flow/Menu.h"

/// The win screen: Next goes back home, where the next level's map is built.
class MenuWin : public Menu {
    ENGINE_REFLECT(MenuWin, Menu)

    engine::Ref<engine::Button> bNext;

protected:
    void AttachHandlers() override;
};
