#include "game/level/WorldCamFront.h"

#include <gtest/gtest.h>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/flow/Cam.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "tests/game/PlayFixture.h"
#include "tests/game/level/LevelObjects.h"

using level_testing::Build;

TEST(WorldCamFrontTest, ThePanelLooksThroughTheSceneCameraAndKeepsItsRotation) {
    testing_support::TestWorld test;
    engine::GameObject* lens = test.Create("MainCamera");
    auto* camera = lens->AddComponent<engine::Camera>();
    lens->transform().setRotation(engine::math::Euler(40, 10, 0));
    Build<Cam>(test, "Cam", [&](Cam& cam) { cam.vnCamera = camera; });

    engine::GameObject* sign = test.Create("Sign");
    sign->transform().setRotation(engine::math::Euler(0, 90, 0));
    sign->SetActive(false);
    auto* canvas = sign->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::WorldSpace;
    sign->AddComponent<WorldCamFront>();
    sign->SetActive(true);

    EXPECT_EQ(canvas->worldCamera.get(), lens);
    EXPECT_LT(engine::math::Angle(sign->transform().rotation(), lens->transform().rotation()), 0.01f)
        << "turned at creation already";

    lens->transform().setRotation(engine::math::Euler(30, -45, 0));
    test.StepFrame();
    EXPECT_LT(engine::math::Angle(sign->transform().rotation(), lens->transform().rotation()), 0.01f);
}

// The shipped sign, seen by the game's own follow camera: the player walking behind it is never
// hidden by it, and beside it the sign is drawn again.
TEST(WorldCamFrontTest, TheSignIsNotDrawnWhileItStandsBetweenTheCameraAndThePlayer) {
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
