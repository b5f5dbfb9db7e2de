#pragma once

#include "engine/core/GameObject.h"
#include "framework/core/BaseManager.h"

namespace Varnel::Pubkit {

/// The settings panel: the home screen's settings button opens it.
class SettingManager : public BaseManager {
    ENGINE_REFLECT(SettingManager, BaseManager)

    engine::Ref<engine::GameObject> content;  ///< the panel, hidden while closed

    void Awake() override;
    /// Opens the panel.
    void Show();
    /// Closes the panel.
    void Hide();
    bool isOpen() const { return content && content->activeSelf(); }
};

}  // namespace Varnel::Pubkit
