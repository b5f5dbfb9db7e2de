#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace testing_support {

/// Clicks the active, interactable button of that name in `world`; false when there is none.
inline bool PressButton(engine::World& world, const std::string& name) {
    for (engine::Button* button : world.FindObjectsOfType<engine::Button>()) {
        if (button->gameObject().name() != name || !button->isActiveAndEnabled() || !button->IsInteractable()) continue;
        button->Press();
        return true;
    }
    return false;
}

}  // namespace testing_support
