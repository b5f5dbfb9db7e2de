#pragma once

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "framework/core/BaseManager.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Varnel::Pubkit {

/// The settings panel: switches for sound effects, music and vibration, the language button, the
/// privacy choice and the version line (two quick presses on it open the mediation debugger).
/// The home screen's settings button opens it.
class SettingManager : public BaseManager {
    ENGINE_REFLECT(SettingManager, BaseManager)

    static inline const engine::Color COLOR_ON{1, 1, 1, 1};
    static inline const engine::Color COLOR_OFF{0.7f, 0.7f, 0.7f, 1};
    /// The track of a switch's knob, lit while on.
    static inline const engine::Color SWITCH_ON{0.2f, 0.7f, 0.3f, 1};
    static inline const engine::Color SWITCH_OFF{0.62f, 0.64f, 0.68f, 1};
    /// Two presses on the version line closer than this open the mediation debugger.
    static constexpr double VERSION_DOUBLE_PRESS = 0.3;

    engine::Ref<engine::GameObject> content;  ///< the panel, hidden while closed
    engine::Ref<engine::Button> bClose;        ///< closes the panel
    engine::Ref<engine::Button> bCloseBlackBG; ///< the dark background behind the panel; closes it too
    engine::Ref<engine::Button> bDataPrivacy;
    engine::Ref<engine::Button> bSoundEffect;
    engine::Ref<engine::Button> bSoundMusic;
    engine::Ref<engine::Button> bVibration;
    engine::Ref<engine::GameObject> panelBts;  ///< holds the switches; hidden when none is shown
    engine::Ref<engine::Button> bLang;         ///< its picture is the current language's flag
    engine::Ref<engine::Text> tVersion;
    engine::Ref<engine::Button> bVersion;

    void Awake() override;
    void Start() override;
    /// Opens the panel.
    void Show();
    /// Closes the panel.
    void Hide();
    bool isOpen() const { return content && content->activeSelf(); }
    /// Recolours the switches of enabled features from the stored flags.
    void UpdateIHM();

private:
    void ShowLanguageFlag();
    void PressVersion();

    double _versionLastClick = 0;
};

}  // namespace Varnel::Pubkit
