/*
 * Checks the three mode buttons in a PlayWorld: a press or a key goes in, and the umbrella's mode
 * and the buttons' interactable and active flags are read back. Map rules take two steps, first
 * filling removeUmbrellaModeArray and then calling the map method that applies it, which hides
 * buttons or changes the player's start mode. The lookups go by object name and include hidden
 * buttons, so a button can still be examined after the map has switched it off. The last test
 * instead reads a button from inline JSON.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/content/TemplateReader.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "game/combat/Umbrella.h"
#include "game/combat/UmbrellaSwapButton.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/MenuGame.h"
#include "game/player/Player.h"
#include "tests/game/PlayWorld.h"

namespace {

// Shown or not.
engine::Button& ButtonNamed(PlayWorld& app, const std::string& name) {
    for (UmbrellaSwapButton* button : app.game().menuGame->GetComponentsInChildren<UmbrellaSwapButton>(true))
        if (button->gameObject().name() == name) return *button->button;
    // Thrown because a reference has to be returned; the test framework reports the exception as a
    // failure of the running test.
    throw std::runtime_error("no mode button " + name);
}

// Which of the three buttons can be pressed, as "sword shield glider" flags.
std::string Pressable(PlayWorld& app) {
    std::string flags;
    for (const char* name : {"bSword", "bShield", "bGlider"}) flags += ButtonNamed(app, name).interactable() ? '1' : '0';
    return flags;
}

}  // namespace

TEST(UmbrellaSwapButtonTest, AtTheStartOfALevelOnlyTheCurrentModesButtonIsGreyedOut) {
    PlayWorld app;  // start mode Sword, the umbrella's default: no swap took place
    EXPECT_EQ(app.player().umbrella->umbrellaMode(), UmbrellaMode::Sword);
    EXPECT_EQ(Pressable(app), "011");
}

TEST(UmbrellaSwapButtonTest, AButtonSwitchesToItsModeAndTheCurrentOneDoesNothing) {
    PlayWorld app;
    EXPECT_FALSE(app.Press("bSword"));  // not interactable
    ASSERT_TRUE(app.Press("bShield"));
    EXPECT_EQ(app.player().umbrella->umbrellaMode(), UmbrellaMode::Shield);
    // Flags run sword, shield, glider, so "101" means that only the shield button is greyed out,
    // and the sword button is usable again.
    EXPECT_EQ(Pressable(app), "101");
    ASSERT_TRUE(app.Press("bGlider"));
    EXPECT_EQ(Pressable(app), "110");
}

// At a desk the keys 1, 2 and 3 are the Sword, Shield and Glider buttons; a key whose button is
// hidden by the map does nothing.
TEST(UmbrellaSwapButtonTest, TheNumberKeysPressTheModeButtons) {
    PlayWorld app;
    struct Case { engine::KeyCode key; UmbrellaMode mode; };
    // Alpha1 comes last because Sword is the start mode: pressed first, it would prove no change.
    for (Case c : {Case{engine::KeyCode::Alpha2, UmbrellaMode::Shield}, Case{engine::KeyCode::Alpha3, UmbrellaMode::Glider},
                   Case{engine::KeyCode::Alpha1, UmbrellaMode::Sword}}) {
        // A key is held for one step and released for one, so each case starts with no key down.
        engine::Input::InjectKeyDown(c.key);
        app.Step(1);
        engine::Input::InjectKeyUp(c.key);
        app.Step(1);
        EXPECT_EQ(app.player().umbrella->umbrellaMode(), c.mode);
    }
    // The loop above ends in Sword mode, so finding Sword again after Alpha3 shows that the hidden
    // Glider button took no press.
    Map& map = *app.game().map();
    map.removeUmbrellaModeArray = {UmbrellaMode::Glider};
    map.RemoveUnwantedUmbrellaMode();
    engine::Input::InjectKeyDown(engine::KeyCode::Alpha3);
    app.Step(1);
    engine::Input::InjectKeyUp(engine::KeyCode::Alpha3);
    EXPECT_EQ(app.player().umbrella->umbrellaMode(), UmbrellaMode::Sword);
}

TEST(UmbrellaSwapButtonTest, AMapHidesTheButtonsOfTheModesItForbidsAndTheNextMapShowsThemAgain) {
    PlayWorld app;
    Map& map = *app.game().map();
    map.removeUmbrellaModeArray = {UmbrellaMode::Glider};
    map.RemoveUnwantedUmbrellaMode();
    // Reads the button object's own active flag, so a hidden parent would not count as a hidden
    // button.
    auto shown = [&](const char* name) { return ButtonNamed(app, name).gameObject().activeSelf(); };
    EXPECT_TRUE(shown("bSword"));
    EXPECT_TRUE(shown("bShield"));
    EXPECT_FALSE(shown("bGlider"));
    EXPECT_EQ(app.player().umbrella->umbrellaMode(), UmbrellaMode::Sword);  // the mode is not touched

    app.game().setState(States::Home);  // the next map forbids nothing
    app.Step(2);
    EXPECT_TRUE(shown("bGlider"));
}

// A map that forbids the player's start mode starts the player in the first mode it offers, so
// that a ringed button always names the mode in hand.
TEST(UmbrellaSwapButtonTest, APlayerWhoseStartModeTheMapForbidsStartsInTheFirstModeItOffers) {
    PlayWorld app;
    Map& map = *app.game().map();
    struct Case {
        std::vector<UmbrellaMode> forbidden;
        UmbrellaMode start, expected;
    };
    // Modes are tried in the order Sword, Shield, Glider. With Sword forbidden the start moves to
    // Shield, and with Shield forbidden too it moves to Glider. A start mode that is still offered
    // stays, as in the fourth row, where only Glider is forbidden and Shield is kept.
    const Case cases[] = {
        {{UmbrellaMode::Sword}, UmbrellaMode::Sword, UmbrellaMode::Shield},
        {{UmbrellaMode::Sword, UmbrellaMode::Shield}, UmbrellaMode::Sword, UmbrellaMode::Glider},
        {{UmbrellaMode::Glider}, UmbrellaMode::Glider, UmbrellaMode::Sword},
        {{UmbrellaMode::Glider}, UmbrellaMode::Shield, UmbrellaMode::Shield},
        {{}, UmbrellaMode::Glider, UmbrellaMode::Glider},
    };
    for (const Case& c : cases) {
        // Set afresh in each pass, since the previous call may have changed it.
        app.player().startMode = c.start;
        map.removeUmbrellaModeArray = c.forbidden;
        map.StartInAnOfferedMode();
        EXPECT_EQ(app.player().startMode, c.expected) << "start " << Umbrella::ModeName(c.start);
    }
}

TEST(UmbrellaSwapButtonTest, AModeOutsideTheThreeIsOneErrorNamingTheFile) {
    PlayWorld app;
    auto broken = engine::TemplateReader::ReadTemplate("Prefabs/BadButton", "Prefabs/BadButton.json", R"({
      "name": "bBad", "components": [{"type": "UmbrellaSwapButton", "umbrellaMode": 3}]
    })");
    // The bad value does not reject the template: reading goes on and the field keeps Sword, as
    // checked below.
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(app.log().Count("Content error in Prefabs/BadButton.json at /components/0/umbrellaMode: 3 is not a "
                              "member of UmbrellaMode (Sword = 0, Shield = 1, Glider = 2)"),
              1);
    EXPECT_EQ(broken->root().GetComponent<UmbrellaSwapButton>()->umbrellaMode, UmbrellaMode::Sword);
}
