#include "engine/ui/Toggle.h"

#include "tests/engine/ui/UiFixture.h"

using engine::Toggle;

namespace {

class ToggleTest : public testing_support::UiTest {
protected:
    ToggleTest() {
        engine::GameObject* object = MakeElement("Toggle", &canvas->gameObject(), {100, 100}, {100, 100});
        check = MakeElement("Checkmark", object, {50, 50}, {30, 30})->GetComponent<engine::Image>();
        toggle = object->AddComponent<Toggle>();
        toggle->graphic = check;
        toggle->onValueChanged.Add([this](bool on) { changes.push_back(on); });
    }
    Toggle* toggle;
    engine::Image* check;
    std::vector<bool> changes;
};

TEST_F(ToggleTest, ClicksFlipItAndReportEachNewValue) {
    Tap({100, 100});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    Tap({110, 90});  // on the check mark, a child of the toggle
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(ToggleTest, SettingFromCodeNotifiesOnlyOnChangeAndNeverWithoutNotify) {
    // The toggle starts on, so this call adds no entry. The silent switch to off still hides the
    // check mark, and the last call is a real change, which leaves exactly {true}.
    toggle->setIsOn(true);  // already on
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    toggle->setIsOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{true}));
}

TEST_F(ToggleTest, NotInteractableIgnoresClicks) {
    toggle->setInteractable(false);
    Tap({100, 100});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(changes.empty());
}

}  // namespace

// A switch's knob sits at the right end of its track while on and at the left end while off, as
// far in as authored, so that its state does not depend on telling two colours apart.
TEST_F(ToggleTest, ItsKnobSlidesToTheSideOfItsState) {
    engine::GameObject* track = MakeElement("Track", &toggle->gameObject(), {0, 0}, {60, 30});
    auto* knob = MakeElement("Knob", track, {0, 0}, {26, 26})->GetComponent<engine::RectTransform>();
    knob->anchoredPosition = {2, 0};
    toggle->knob = knob;
    toggle->setIsOn(false);
    EXPECT_EQ(knob->anchorMin.x, 0);
    EXPECT_EQ(knob->pivot.x, 0);
    EXPECT_EQ(knob->anchoredPosition.x, 2);
    toggle->setIsOn(true);
    EXPECT_EQ(knob->anchorMax.x, 1);
    EXPECT_EQ(knob->pivot.x, 1);
    EXPECT_EQ(knob->anchoredPosition.x, -2);
}
