/*
 * Checks that a world-space canvas takes the scene camera's object as its worldCamera and copies
 * that object's rotation, at activation and again after the camera turns.
 */
#include "game/level/WorldCamFront.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/flow/Cam.h"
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
    // The canvas gets its world-space mode while the sign is inactive, so WorldCamFront starts on
    // a finished object. The two checks after activation run before any frame is stepped.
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
