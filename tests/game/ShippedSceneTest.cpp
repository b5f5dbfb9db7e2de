#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "framework/core/VNDataManager.h"
#include "framework/assembly/VNManager.h"
#include "game/player/FastClickDetector.h"
#include "tests/game/GameFixture.h"
#include "tests/game/PlayFixture.h"
#include "tests/platform/TempDir.h"
#include "tests/support/VisibleTexts.h"

// What the shipped scene itself promises the behaviours that rely on it: its camera, its
// in-game screen and its menus' words. The behaviours' own rules are tested on a bare World beside each of them.

using Click = FastClickDetector::FastClick;

// On the shipped in-game screen a mode button is interface, while the stick (tagged to be
// ignored) and the empty spot above it are not, so a tap there swings the sword.
TEST(ShippedSceneTest, TheInGameScreensButtonsAreInterfaceButItsStickAndEmptyScreenAreNot) {
    struct Case {
        const char* where;
        Click expected;
    };
    const Case cases[] = {
        {"Canvas/GameMenu/bSword", Click::OverUi},  // the one mode level 1 offers
        {"Canvas/GameMenu/Joystick", Click::NotOverUi},
        {"", Click::NotOverUi},
    };
    for (const Case& item : cases) {
        PlayFixture app;
        std::vector<Click> seen;
        FastClickDetector::OnFastClick.Add([&](Click click) { seen.push_back(click); });
        engine::Vector2 at{300, 900};  // above the joystick, left of the mode buttons, below Back
        if (*item.where)
            at = app.test().world().Find(item.where)->GetComponent<engine::RectTransform>()->screenRect().center();
        app.Tap(at);
        ASSERT_EQ(seen.size(), 1u) << item.where;
        EXPECT_EQ(seen[0], item.expected) << item.where;
    }
}

// The shipped sign, seen by the game's own follow camera: the player walking behind it is never
// hidden by it, beside it the sign is drawn again, and once the player has walked on past it, it
// is not drawn (it would drift down over the stick).
TEST(ShippedSceneTest, TheSignIsNotDrawnWhileItStandsBetweenTheCameraAndThePlayer) {
    PlayFixture play;
    play.Ground(engine::Vector3(20, 1, 20));
    auto sign = engine::Resources::Load<engine::Template>("Prefabs/Sign");
    ASSERT_TRUE(sign);
    engine::GameObject* placed =
        engine::Instantiate(*sign, PlayFixture::kArena, engine::math::Identity(), &play.game().map()->transform());
    engine::Canvas* panel = placed->GetComponentInChildren<engine::Canvas>(true);
    ASSERT_TRUE(panel);
    struct Case {
        engine::Vector3 player;
        bool drawn;
    };
    // The camera looks down from 12 up and 10 behind: the panel (2.2 up) covers a player about a
    // unit beyond it.
    for (const Case& c : {Case{{0, 0, 1.1f}, false}, Case{{0.8f, 0, 1.6f}, false}, Case{{4, 0, 1.1f}, true},
                          Case{{0, 0, -3}, true}, Case{{0, 0, 6}, false}, Case{{3, 0, 2.5f}, true}}) {
        play.PlacePlayer(c.player);
        play.StepSeconds(3);  // the follow camera settles behind the player
        EXPECT_EQ(panel->enabled(), c.drawn) << "player at " << c.player.x << ", " << c.player.z;
    }
}

// The settings panel's language button rewrites the shipped menus around it too, on Home and in
// play (the panel's own texts are tested with the framework object alone).
TEST(ShippedSceneTest, SwitchingToFrenchRewritesEveryVisibleTextOfTheShippedMenus) {
    GameFixture app;
    app.test().StepSeconds(0.2);
    ASSERT_TRUE(app.Press("bSetting"));
    app.test().StepFrame();
    std::map<std::string, std::string> english = testing_support::VisibleTexts(app.test().world());
    while (app.framework().dataManager->GetLanguage() != "FR") ASSERT_TRUE(app.Press("bLang"));
    std::map<std::string, std::string> french = testing_support::VisibleTexts(app.test().world());
    for (const auto& [path, text] : english) {
        if (path.find("tVersion") != std::string::npos || text == "×") continue;  // not words
        EXPECT_NE(french[path], text) << path;
    }
    EXPECT_EQ(french["Canvas/HomeMenu/bPlay/Label/"], "Jouer");
    app.Press("bClose");
    app.Press("bPlay");
    app.test().StepFrame();
    EXPECT_EQ(testing_support::VisibleTexts(app.test().world())["Canvas/GameMenu/bBack/Label/"], "Retour");
}

// A first launch on a German, French or Portuguese phone shows every text in that language from
// the first frame on: the home screen, the settings panel and the in-game screen read as they do
// at the next launch, when the language was stored before anything was made.
TEST(ShippedSceneTest, AFirstLaunchShowsEveryTextInThePhonesLanguageFromTheFirstFrame) {
    struct Case {
        const char* system;
        const char* play;
        const char* back;
    };
    const Case cases[] = {{"German", "Spielen", "Zurück"}, {"French", "Jouer", "Retour"}, {"Portuguese", "Jogar", "Voltar"}};
    // Every text of the three screens, each on its first frame, by screen and object path.
    auto screens = [](GameFixture& app) {
        std::map<std::string, std::string> texts;
        auto take = [&](const std::string& screen) {
            for (const auto& [path, text] : testing_support::VisibleTexts(app.test().world())) texts[screen + " " + path] = text;
        };
        app.test().StepFrame();
        take("home");
        EXPECT_TRUE(app.Press("bSetting"));
        app.test().StepFrame();
        take("settings");
        EXPECT_TRUE(app.Press("bClose"));
        app.test().StepSeconds(0.5);
        EXPECT_TRUE(app.Press("bPlay"));
        app.test().StepFrame();
        take("play");
        return texts;
    };
    for (const Case& item : cases) {
        platform::testing::TempDir data;
        std::map<std::string, std::string> first, second;
        {
            GameFixture app(data.path(), {std::string("device.language=") + item.system});
            first = screens(app);
        }
        {
            GameFixture app(data.path());
            second = screens(app);
        }
        EXPECT_EQ(first["home Canvas/HomeMenu/bPlay/Label/"], item.play) << item.system;
        EXPECT_EQ(first["play Canvas/GameMenu/bBack/Label/"], item.back) << item.system;
        for (const auto& [path, text] : second) EXPECT_EQ(first[path], text) << item.system << ": " << path;
        EXPECT_EQ(first.size(), second.size()) << item.system;
    }
}
