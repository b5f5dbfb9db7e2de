/*
 * Keeps an on/off value and the check mark that shows it. A click and a script's Press share one
 * path: both flip the value through setIsOn, which updates the mark before it raises
 * onValueChanged.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::Reflect(TypeBuilder<Toggle>& type) {
    type.Field("isOn", &Toggle::_isOn).Field("graphic", &Toggle::graphic);
}

void Toggle::setIsOn(bool on) {
    if (on == _isOn) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::Press() {
    if (!IsInteractable()) return;
    // Raised before the flip, so a listener still reads the old isOn().
    OnAnyPress.Invoke(*this);
    setIsOn(!_isOn);
}

void Toggle::OnPointerClick(const PointerEventData&) { Press(); }

void Toggle::ShowGraphic() {
    if (Graphic* mark = graphic.get()) mark->setEnabled(_isOn);
}

}  // namespace engine
