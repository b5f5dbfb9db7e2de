#include "engine/ui/Canvas.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool Canvas::isRootCanvas() const {
    GameObject* parent = gameObject().parent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

Rect Canvas::pixelRect() const {
    if (isScreenSpace()) return Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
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
