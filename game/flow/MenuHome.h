#pragma once

#include "game/flow/Menu.h"

/// The home screen: Play starts the level, Settings opens the settings panel. While shown it
/// has the connectivity check run after every frame, unless a full-screen ad is up.
class MenuHome : public Menu {
    ENGINE_REFLECT(MenuHome, Menu)

    engine::Ref<engine::Button> bPlay;
    engine::Ref<engine::Button> bSetting;

    void LateUpdate() override;

protected:
    void AttachHandlers() override;
};
