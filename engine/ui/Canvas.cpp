/*
 * Registers canvases with the UiSystem of their object while they are enabled, and answers whether
 * a canvas is outermost and which pixels it covers.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiSystem.h"

namespace engine {

const EnumInfo& EnumTraits<RenderMode>::Info() {
    static const EnumInfo info{"RenderMode", {{"ScreenOverlay", 0}, {"ScreenCamera", 1}, {"WorldSpace", 2}}};
    return info;
}

void Canvas::Reflect(TypeBuilder<Canvas>& type) {
    type.Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance);
}

bool Canvas::isRootCanvas() const {
    // The search starts at the parent so that this canvas cannot count as its own encloser.
    GameObject* parent = gameObject().parent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

Rect Canvas::pixelRect() const {
    if (isScreenSpace()) return Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // A world-space canvas takes its object's rectangle, or an empty Rect when there is no
    // RectTransform.
    if (auto* rect = GetComponent<RectTransform>()) return rect->screenRect();
    return Rect{};
}

void Canvas::OnEnable() {
    if (UiSystem* system = UiSystem::Of(&gameObject())) system->AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* system = UiSystem::Of(&gameObject())) system->RemoveCanvas(*this);
}

}  // namespace engine
