/*
 * Checks the screen rectangle that a RectTransform works out from its anchors, pivot, position and
 * size, and from its parents. Rectangles are written as left, bottom, width and height in pixels,
 * with y growing upwards. The tests change fields and read screenRect with no frame between, so
 * the result has to follow the current values of the element, its parents, the canvas and the
 * screen.
 */
#include "engine/ui/RectTransform.h"

#include "tests/engine/ui/UiFixture.h"

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

namespace {

class RectTransformTest : public testing_support::UiTest {
protected:
    RectTransform* Element(engine::GameObject* parent) {
        return world.Create("Element", parent)->AddComponent<RectTransform>();
    }
};

struct Placement {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // on the 1000 × 2000 screen
};

TEST_F(RectTransformTest, PlacesItselfFromAnchorsPivotPositionAndSize) {
    // Size is the span between the anchors plus sizeDelta, so the stretched case gives 1000 - 20
    // by 2000 - 20. The pivot sits at the anchor point plus anchoredPosition: for the top-right
    // case that is (990, 1990), and a size of 100 puts the lower-left corner at (890, 1890).
    const Placement cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {400, 950, 200, 100}},
        {"pinned to the lower-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {10, 20, 50, 60}},
        {"pinned to the top-right, pivot at its top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {890, 1890, 100, 100}},
        {"stretched with 10-pixel insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 980, 1980}},
        {"bottom bar stretched sideways", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}, {0, 0, 1000, 150}},
    };
    for (const Placement& c : cases) {
        RectTransform* rect = Element(&canvas->gameObject());
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->pivot = c.pivot;
        rect->anchoredPosition = c.anchoredPosition;
        rect->sizeDelta = c.sizeDelta;
        EXPECT_EQ(rect->screenRect(), c.expected) << c.what;
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentTheCanvasScaleAndTheirScale) {
    canvas->scaleFactor = 2;  // 2 pixels per unit
    RectTransform* panel = Element(&canvas->gameObject());
    panel->SetAnchoredRect({0, 0}, {200, 300}, {100, 50});  // 200 × 100 px centred at (400, 600)
    EXPECT_EQ(panel->screenRect(), (Rect{300, 550, 200, 100}));

    RectTransform* child = Element(&panel->gameObject());
    // The panel's corner is (500, 650). The offset of -5 units is -10 pixels, so the centre is
    // (490, 640) and the 20-pixel square starts at (480, 630).
    child->SetAnchoredRect({1, 1}, {-5, -5}, {10, 10});  // near the panel's top-right corner
    EXPECT_EQ(child->screenRect(), (Rect{480, 630, 20, 20}));

    panel->transform().setLocalScale({0.5f, 0.5f, 1});  // shrinks about its centre, child too
    EXPECT_EQ(panel->screenRect(), (Rect{350, 575, 100, 50}));
    // The corner has moved to (450, 625), and offset and size are halved with the panel: centre
    // (445, 620), side 10.
    EXPECT_EQ(child->screenRect(), (Rect{440, 615, 10, 10}));

    panel->transform().setLocalScale({0, 0, 1});  // hidden by a show/hide tween
    // (400, 600) is the point the panel shrinks to; even that must not count as inside.
    EXPECT_FALSE(panel->screenRect().Contains({400, 600}));
}

TEST_F(RectTransformTest, TheScreenSizeDecidesTheCanvasRectangle) {
    RectTransform* full = Element(&canvas->gameObject());
    full->Stretch();
    // Changed after Stretch, so the rectangle cannot be one kept from the old size.
    engine::Screen::SetResolution(720, 1280);
    EXPECT_EQ(full->screenRect(), (Rect{0, 0, 720, 1280}));
}

TEST_F(RectTransformTest, LocalPositionIsThePivotRelativeToTheParentsPivot) {
    RectTransform* rect = Element(&canvas->gameObject());
    rect->SetAnchoredRect({0, 0}, {100, 100}, {10, 10});
    // The canvas pivot is its centre, (500, 1000), so (100, 100) becomes (100 - 500, 100 - 1000).
    EXPECT_EQ(rect->localPosition(), Vector2(-400, -900));
    rect->setLocalPosition({0, 0});
    EXPECT_EQ(rect->screenRect().center(), Vector2(500, 1000));
}

}  // namespace
