#include <gtest/gtest.h>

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
#include "game/player/FastClickDetector.h"
#include "tests/game/PlayFixture.h"

// What the shipped scene itself promises the behaviours that rely on it: its camera and its
// in-game screen. The behaviours' own rules are tested on a bare World beside each of them.

using Click = FastClickDetector::FastClick;

// On the shipped in-game screen a mode button is interface, while the stick (tagged to be
// ignored) and the empty spot above it are not, so a tap there swings the sword.
TEST(ShippedSceneTest, TheInGameScreensButtonsAreInterfaceButItsStickAndEmptyScreenAreNot) {
    struct Case {
        const char* where;
        Click expected;
    };
    const Case cases[] = {
        {"Canvas/GameMenu/bShield", Click::OverUi},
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
// hidden by it, and beside it the sign is drawn again.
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
                          Case{{0, 0, -3}, true}, Case{{0, 0, 6}, true}}) {
        play.PlacePlayer(c.player);
        play.StepSeconds(3);  // the follow camera settles behind the player
        EXPECT_EQ(panel->enabled(), c.drawn) << "player at " << c.player.x << ", " << c.player.z;
    }
}
