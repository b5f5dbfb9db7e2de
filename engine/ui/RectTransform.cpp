/*
 * Works out where UI elements lie on the screen from their anchors, pivot, offset and size. Place
 * climbs to the screen or a screen-space root canvas, then PlaceIn applies each level on the way
 * back down, passing on a pixel rectangle and the pixels per unit. The other queries derive from
 * that result or from the parent's rectangle. Nothing is cached, so each query walks the chain
 * again and sees field changes at once.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/core/Screen.h"

namespace engine {

void RectTransform::Reflect(TypeBuilder<RectTransform>& type) {
    type.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

// Looks at the direct parent only: an object without a RectTransform in between ends the chain,
// and Place then starts from the whole screen.
const RectTransform* RectTransform::parentRectTransform() const {
    GameObject* parent = gameObject().parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

RectTransform::Placement RectTransform::ScreenPlacement(float scaleFactor) {
    // A zero or negative factor is replaced by 1, which keeps the scale usable as a divisor in
    // rect().
    const float factor = scaleFactor > 0 ? scaleFactor : 1;
    return {Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
            Vector2(factor, factor)};
}

bool RectTransform::isScreenCanvas() const {
    const Canvas* canvas = GetComponent<Canvas>();
    return canvas && canvas->isScreenSpace() && canvas->isRootCanvas();
}

RectTransform::Placement RectTransform::Place() const {
    // A screen-space root canvas covers the screen whatever its own fields say.
    if (isScreenCanvas()) return ScreenPlacement(GetComponent<Canvas>()->scaleFactor);
    // An element outside any canvas, or a world-space canvas, is placed as if on the screen.
    const RectTransform* parent = parentRectTransform();
    return PlaceIn(parent ? parent->Place() : ScreenPlacement());
}

// Example: in a parent 1000 by 500 pixels at scale 2, centred anchors and pivot, sizeDelta (100,
// 100) and anchoredPosition (10, 0) give a size of 200 by 200, the pivot at (520, 250) and the
// lower-left corner at (420, 150).
RectTransform::Placement RectTransform::PlaceIn(const Placement& parent) const {
    const Vector2 parentMin = parent.pixels.min();
    const Vector2 parentSize = parent.pixels.size();
    const Vector2 anchorLow = parentMin + anchorMin * parentSize;
    const Vector2 anchorHigh = parentMin + anchorMax * parentSize;
    const Vector3 local = transform().localScale();
    const Vector2 ownScale(local.x, local.y);

    // Own scale multiplies the size but not the pivot's place, so scaling leaves the pivot where
    // it is.
    const Vector2 size = ((anchorHigh - anchorLow) + sizeDelta * parent.scale) * ownScale;
    const Vector2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition * parent.scale;
    const Vector2 low = pivotAt - size * pivot;
    // A negative size (mirrored by scale or shrunk past its anchors) still covers its area.
    Rect pixels{std::min(low.x, low.x + size.x), std::min(low.y, low.y + size.y), std::abs(size.x), std::abs(size.y)};
    return {pixels, parent.scale * ownScale};
}

Rect RectTransform::screenRect() const { return Place().pixels; }

Rect RectTransform::rect() const {
    const Placement placed = Place();
    // Own scale is part of this, so dividing undoes it: 200 pixels at scale 2 are 100 units. A
    // zero scale is replaced by 1 to avoid dividing by zero.
    const Vector2 scale(placed.scale.x != 0 ? placed.scale.x : 1, placed.scale.y != 0 ? placed.scale.y : 1);
    const Vector2 size = placed.pixels.size() / glm::abs(scale);
    return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::parentRect() const {
    if (const RectTransform* parent = parentRectTransform()) return parent->rect();
    const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
    return Rect{-width * 0.5f, -height * 0.5f, width, height};
}

Vector2 RectTransform::localPosition() const {
    const Rect parent = parentRect();
    const Vector2 anchorLow = parent.min() + anchorMin * parent.size();
    const Vector2 anchorHigh = parent.min() + anchorMax * parent.size();
    const Vector2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    // The parent's rect() is already relative to its pivot.
    return pivotAt;
}

// Adding the difference is enough because anchoredPosition enters localPosition as a plain sum, in
// the same units.
void RectTransform::setLocalPosition(const Vector2& position) { anchoredPosition += position - localPosition(); }

void RectTransform::SetAnchoredRect(const Vector2& anchor, const Vector2& position, const Vector2& size) {
    // Equal anchors span nothing, so sizeDelta becomes the whole size.
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

// The pivot is left as it is: with no offset and no extra size it does not affect the result at
// scale 1.
void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

}  // namespace engine
