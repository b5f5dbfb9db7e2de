/*
 * Sends pointer clicks and scripted presses through one interactability check, then raises
 * OnAnyPress before onClick.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Reflect(TypeBuilder<Button>& type) { type.Method("Press", &Button::Press); }

void Button::Press() {
    if (!IsInteractable()) return;
    OnAnyPress.Invoke(*this);
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace engine
