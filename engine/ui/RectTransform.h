#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

/// The rectangle of a UI element, beside the object's Transform. Its place is given relative to
/// the rectangle of the parent element (or of the canvas): `anchorMin` and `anchorMax` are
/// fractions of the parent's rectangle (equal anchors pin a point, different ones stretch),
/// `pivot` is the fraction of this rectangle that sits at the anchored position,
/// `anchoredPosition` offsets the pivot from the anchor point and `sizeDelta` is the size beyond
/// the anchors' span, both in canvas units. The Transform's local scale (x, y) scales the
/// rectangle about its pivot and everything inside it; its position and rotation are not used.
class RectTransform : public Component {
    ENGINE_REFLECT(RectTransform, engine::Component)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    /// The rectangle in screen pixels (origin bottom-left), through the chain of parent
    /// elements up to the canvas.
    Rect screenRect() const;
    /// The rectangle in its own units, relative to its pivot (as a layout sees it).
    Rect rect() const;
    /// The pivot's position relative to the parent's pivot, in the parent's units; setting it
    /// moves `anchoredPosition` by the same amount.
    Vector2 localPosition() const;
    void setLocalPosition(const Vector2& position);
    /// Pins this rectangle to a point of its parent with a fixed size.
    void SetAnchoredRect(const Vector2& anchor, const Vector2& position, const Vector2& size);
    /// Stretches over the parent's whole rectangle.
    void Stretch();

    /// The rectangle of the parent element, or of the canvas, in its own units (not pixels).
    Rect parentRect() const;

    /// Where a rectangle lies on the screen, and how many pixels a unit inside it spans.
    struct Placement {
        Rect pixels;
        Vector2 scale{1, 1};
    };
    /// The placement of the whole screen, at a canvas's scale factor.
    static Placement ScreenPlacement(float scaleFactor = 1);
    /// This rectangle's placement inside a parent placed at `parent`, for walks down a tree that
    /// place each element once.
    Placement PlaceIn(const Placement& parent) const;
    /// This rectangle's own placement when it is the rectangle of a screen-space root canvas.
    bool isScreenCanvas() const;

private:
    Placement Place() const;
    const RectTransform* parentRectTransform() const;
};

}  // namespace engine
