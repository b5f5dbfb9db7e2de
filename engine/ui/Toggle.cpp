/*
 * Keeps a switch's value, its mark and its knob in step. Clicks and scripts meet in Press, which
 * goes through setIsOn.
 */
#include "engine/ui/Toggle.h"

#include <cmath>

namespace engine {

void Toggle::Reflect(TypeBuilder<Toggle>& type) {
    type.Field("isOn", &Toggle::_isOn).Field("graphic", &Toggle::graphic).Field("knob", &Toggle::knob);
}

void Toggle::setIsOn(bool on) {
    if (on == _isOn) return;
    // Value and picture change before the event, so listeners see the new state.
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
    // Raised before the flip: listeners still read the old isOn.
    OnAnyPress.Invoke(*this);
    setIsOn(!_isOn);
}

void Toggle::OnPointerClick(const PointerEventData&) { Press(); }

void Toggle::ShowGraphic() {
    if (Graphic* mark = graphic.get()) mark->setEnabled(_isOn);
    if (RectTransform* slider = knob.get()) PlaceKnob(*slider, _isOn);
}

void Toggle::PlaceKnob(RectTransform& knob, bool on) {
    const float side = on ? 1.0f : 0.0f;
    knob.anchorMin.x = knob.anchorMax.x = side;
    knob.pivot.x = side;
    // Taking the magnitude makes repeated calls harmless: 12 becomes -12 when on and 12 again when
    // off.
    knob.anchoredPosition.x = (on ? -1.0f : 1.0f) * std::abs(knob.anchoredPosition.x);
}

}  // namespace engine
