/*
 * Supplies what drawable elements share: their color multiplied per channel by a tint, and lookups
 * of their rectangle and canvas.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& type) {
    type.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

Color Graphic::drawnColor() const {
    return Color{color.r * _tint.r, color.g * _tint.g, color.b * _tint.b, color.a * _tint.a};
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    // Overwritten at each canvas found on the way up, so the outermost wins; null when there is
    // none.
    Canvas* root = nullptr;
    for (GameObject* object = &gameObject(); object; object = object->parent())
        if (auto* found = object->GetComponent<Canvas>()) root = found;
    return root;
}

}  // namespace engine
