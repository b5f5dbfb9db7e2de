/*
 * Turns the pointer holding the joystick into a direction and moves the handle to match.
 * OnPointerDown claims the pointer, OnDrag recomputes the direction from its position, and
 * OnPointerUp or OnDisable releases it through Reset. The deflection is measured in screen pixels,
 * while the handle is placed in canvas units.
 */
#include "engine/ui/Joystick.h"

#include <cmath>

namespace engine {

const EnumInfo& EnumTraits<AxisOptions>::Info() {
    static const EnumInfo info{"AxisOptions", {{"Both", 0}, {"Horizontal", 1}, {"Vertical", 2}}};
    return info;
}

void Joystick::Reflect(TypeBuilder<Joystick>& type) {
    type.Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("axisOptions", &Joystick::axisOptions)
        .Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle);
}

const RectTransform* Joystick::area() const {
    if (const RectTransform* authored = background.get()) return authored;
    return GetComponent<RectTransform>();
}

void Joystick::Reset() {
    _input = {0, 0};
    _pointerId = -1;
    if (RectTransform* knob = handle.get()) knob->anchoredPosition = {0, 0};
}

// Takes the direction as given, without dead zone or axis limits. It does not claim a pointer, so
// the next drag of a holding finger replaces it.
void Joystick::SetDirection(Vector2 direction) {
    const float length = glm::length(direction);
    if (!std::isfinite(length)) direction = {0, 0};
    else if (length > 1) direction /= length;
    _input = direction;
    if (RectTransform* knob = handle.get()) {
        if (const RectTransform* rect = area()) knob->anchoredPosition = _input * (rect->rect().size() * 0.5f) * handleRange;
    }
}

void Joystick::OnDisable() { Reset(); }

void Joystick::OnPointerDown(const PointerEventData& event) {
    if (!isActiveAndEnabled() || isHeld()) return;
    // Must be set before OnDrag, which ignores pointers other than the holder.
    _pointerId = event.pointerId;
    OnDrag(event);
}

void Joystick::OnDrag(const PointerEventData& event) {
    if (event.pointerId != _pointerId || !isActiveAndEnabled()) return;
    const RectTransform* rect = area();
    if (!rect) return;
    const Rect pixels = rect->screenRect();
    const Vector2 radius = pixels.size() * 0.5f;
    if (radius.x <= 0 || radius.y <= 0) {
        _input = {0, 0};
        return;
    }
    // With a radius of 100 pixels, a pointer 150 to the right gives 1.5, shortened to 1 below; 15
    // to the right gives 0.15, which a dead zone of 0.2 turns into zero. Axes are dropped first,
    // so the dead zone sees only the reported ones.
    Vector2 input = (event.position - pixels.center()) / radius;
    if (axisOptions == AxisOptions::Horizontal) input.y = 0;
    if (axisOptions == AxisOptions::Vertical) input.x = 0;
    const float length = glm::length(input);
    if (!std::isfinite(length) || length <= deadZone) input = {0, 0};
    else if (length > 1) input /= length;
    _input = input;
    if (RectTransform* knob = handle.get()) {
        const Rect units = rect->rect();
        knob->anchoredPosition = _input * (units.size() * 0.5f) * handleRange;
    }
}

void Joystick::OnPointerUp(const PointerEventData& event) {
    if (event.pointerId == _pointerId) Reset();
}

}  // namespace engine
