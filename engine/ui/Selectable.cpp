/*
 * Keeps a control's interactable and pressed state and shows it as the tint of its target graphic.
 * The methods that change either flag end in ApplyTint, which works the colour out afresh from
 * both.
 */
#include "engine/ui/Selectable.h"

namespace engine {

void ColorBlock::Reflect(TypeBuilder<ColorBlock>& type) {
    type.Field("normalColor", &ColorBlock::normalColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor);
}

void Selectable::Reflect(TypeBuilder<Selectable>& type) {
    type.Field("interactable", &Selectable::_interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("colors", &Selectable::colors);
}

void Selectable::setInteractable(bool interactable) {
    _interactable = interactable;
    // A control switched off mid-press comes back normal, not pressed, when it is switched on
    // again.
    if (!interactable) _pressed = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const { return _interactable && isActiveAndEnabled(); }

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
    _pressed = false;
    ApplyTint();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    _pressed = true;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    _pressed = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* graphic = targetGraphic.get();
    if (!graphic) return;
    // Disabled wins over pressed. This tests _interactable and not IsInteractable(), so a control
    // on an inactive object keeps its normal tint.
    if (!_interactable) graphic->setTint(colors.disabledColor);
    else if (_pressed) graphic->setTint(colors.pressedColor);
    else graphic->setTint(colors.normalColor);
}

}  // namespace engine
