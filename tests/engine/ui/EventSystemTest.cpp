/*
 * Checks which graphics lie under a screen point and in what order the raycast reports them.
 * Elements are placed around a known point, RaycastAll is asked about it, and the names or tags of
 * the hits are compared. Order matters throughout: the first hit is the topmost one. The last test
 * asks the related question of whether the primary pointer is over anything, which needs stepped
 * frames.
 */
#include "engine/ui/EventSystem.h"

#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using engine::EventSystem;
using engine::GameObject;
using engine::Vector2;

namespace {

class EventSystemTest : public testing_support::UiTest {
protected:
    // Keeps the raycast's order, so comparing the returned list checks both which objects were hit
    // and which is on top.
    std::vector<std::string> NamesAt(Vector2 point) {
        std::vector<std::string> names;
        for (const auto& hit : EventSystem::current()->RaycastAll(point)) names.push_back(hit.gameObject->name());
        return names;
    }
    GameObject* root() { return &canvas->gameObject(); }
};

TEST_F(EventSystemTest, HitsComeTopmostFirstByCanvasOrderThenDrawOrder) {
    // The panel covers 300 to 700. Its children sit at 300 + 200, so both are centred on (500,
    // 500) and overlap exactly; only draw order separates them.
    GameObject* panel = MakeElement("Panel", root(), {500, 500}, {400, 400});
    MakeElement("Back", panel, {200, 200}, {100, 100});
    MakeElement("Front", panel, {200, 200}, {100, 100});  // later sibling: drawn over Back
    engine::Canvas* popup = MakeCanvas("Popup", 5);
    MakeElement("Dialog", &popup->gameObject(), {500, 500}, {50, 50});
    engine::Canvas* under = MakeCanvas("Under", -1);  // created last, still below
    MakeElement("Floor", &under->gameObject(), {500, 500}, {1000, 1000});

    EXPECT_EQ(NamesAt({500, 500}), (std::vector<std::string>{"Dialog", "Front", "Back", "Panel", "Floor"}));
    // Inside the panel, but outside its children (450 to 550) and the dialog (475 to 525).
    EXPECT_EQ(NamesAt({350, 350}), (std::vector<std::string>{"Panel", "Floor"}));
    // The floor ends at y = 1000, so nothing is left to hit here.
    EXPECT_TRUE(NamesAt({999, 1999}).empty());
}

TEST_F(EventSystemTest, SkipsInactiveObjectsDisabledGraphicsNonTargetsAndDisabledCanvases) {
    MakeElement("Inactive", root(), {100, 100}, {50, 50})->SetActive(false);
    GameObject* parentOff = MakeElement("ParentOff", root(), {100, 100}, {50, 50});
    // Relative to a parent that starts at 75, (25, 25) is again (100, 100). The child itself stays
    // active, so only its parent's state can keep it out.
    MakeElement("ChildOfInactive", parentOff, {25, 25}, {50, 50});
    parentOff->SetActive(false);
    MakeElement("Disabled", root(), {100, 100}, {50, 50})->GetComponent<engine::Image>()->setEnabled(false);
    MakeElement("NoTarget", root(), {100, 100}, {50, 50})->GetComponent<engine::Image>()->raycastTarget = false;
    // A graphic without a RectTransform has no area to hit and must be passed over.
    GameObject* noRect = world.Create("NoRect", root());
    noRect->AddComponent<engine::Text>();
    EXPECT_TRUE(NamesAt({100, 100}).empty());

    // Shows that the point can be hit at all, so the empty result above comes from the skipping
    // rules.
    MakeElement("Visible", root(), {100, 100}, {50, 50});
    EXPECT_EQ(NamesAt({100, 100}), (std::vector<std::string>{"Visible"}));
    canvas->setEnabled(false);
    EXPECT_TRUE(NamesAt({100, 100}).empty());
}

TEST_F(EventSystemTest, WorldSpaceCanvasesAreNotHitFromTheScreen) {
    canvas->renderMode = engine::RenderMode::WorldSpace;
    MakeElement("Indicator", root(), {100, 100}, {50, 50});
    EXPECT_TRUE(NamesAt({100, 100}).empty());
}

TEST_F(EventSystemTest, EachHitCarriesTheTagOfItsOwnObject) {
    MakeElement("Button", root(), {100, 100}, {80, 80}, "Untagged");
    MakeElement("Overlay", root(), {100, 100}, {40, 40}, "IgnorePointerOver");
    auto hits = EventSystem::current()->RaycastAll({100, 100});
    // Stops the test before the indexing below if the count is wrong.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].tag(), "IgnorePointerOver");
    EXPECT_EQ(hits[1].tag(), "Untagged");
    hits = EventSystem::current()->RaycastAll({65, 65});  // outside the overlay
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].tag(), "Untagged");
}

TEST_F(EventSystemTest, IsPointerOverGameObjectFollowsThePrimaryPointer) {
    MakeElement("Button", root(), {100, 100}, {80, 80});
    engine::Input::InjectPointerDown({100, 100});
    world.StepFrame();
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    // The pointer is still held, so the answer follows its present position, not the object it was
    // pressed on.
    engine::Input::InjectPointerMove({500, 500});
    world.StepFrame();
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

}  // namespace
