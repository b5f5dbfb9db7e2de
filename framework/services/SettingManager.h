#pragma once

#include "engine/core/GameObject.h"
#include "framework/core/BaseManager.h"

namespace engine {
class Button;
}

namespace Varnel::Pubkit {

/// The settings panel: the home screen's settings button opens it.
class SettingManager : public BaseManager {
    ENGINE_REFLECT(SettingManager, BaseManager)

    engine::Ref<engine::GameObject> content;  ///< the panel, hidden while closed
    engine::Ref<engine::Button> bClose;        ///< closes the panel
    engine::Ref<engine::Button> bCloseBlackBG; ///< the dark background behind the panel; closes it too

    void Awake() override;
    void Start() override;
    /// Opens the panel.
    void Show();
    /// Closes the panel.
    void Hide();
    bool isOpen() const { return content && content->activeSelf(); }
};

}  // namespace Varnel::Pubkit
