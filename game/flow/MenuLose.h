#pragma once

#include "game/flow/Menu.h"

/// The lose screen: Retry goes back home, where the same map is built again.
class MenuLose : public Menu {
    ENGINE_REFLECT(MenuLose, Menu)

    engine::Ref<engine::Button> bRetry;

protected:
    void AttachHandlers() override;
};
