/*
 * Checks that a line keeps its points when their count changes and refuses indices outside it, and
 * that its material stores a texture scale per shader property. Property names are first turned
 * into integer ids, and the material is then read and written through those ids.
 */
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

#include "engine/render/Shader.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::TestWorld;

namespace {

TEST(LineRendererTest, PointsAreSetByIndexWithinTheCount) {
    TestWorld world;
    auto* line = world.Create("Beam")->AddComponent<LineRenderer>();
    line->setPositionCount(2);
    line->SetPosition(0, Vector3(1, 2, 3));
    line->SetPosition(1, Vector3(4, 5, 6));
    // Growing keeps the points already set and adds new ones at the origin.
    line->setPositionCount(3);
    EXPECT_EQ(line->GetPosition(0), Vector3(1, 2, 3));
    EXPECT_EQ(line->GetPosition(1), Vector3(4, 5, 6));
    EXPECT_EQ(line->GetPosition(2), Vector3(0));

    line->setPositionCount(2);  // a reflected beam that ends early drops its last point
    LogCapture capture;
    // With a count of 2 the valid indices are 0 and 1. Both calls here log one error and change
    // neither the count nor the points.
    line->SetPosition(2, Vector3(9));
    line->SetPosition(-1, Vector3(9));
    EXPECT_EQ(capture.CountLevel(LogLevel::Error), 2);
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(4, 5, 6));
}

TEST(LineRendererTest, MaterialTextureScaleIsKeptPerPropertyId) {
    static const int kMainTex = Shader::PropertyToID("_MainTex");
    static const int kNoise = Shader::PropertyToID("_Noise");
    ASSERT_NE(kMainTex, kNoise);
    EXPECT_EQ(Shader::PropertyToID("_MainTex"), kMainTex);
    EXPECT_EQ(Shader::PropertyName(kNoise), "_Noise");

    TestWorld world;
    auto* line = world.Create("Beam")->AddComponent<LineRenderer>();
    // A property that was never set reads as scale (1, 1).
    EXPECT_EQ(line->material.GetTextureScale(kMainTex), Vector2(1, 1));
    line->material.SetTextureScale(kMainTex, Vector2(7.5f, 1));
    line->material.SetTextureScale(kNoise, Vector2(3, 1));
    line->material.SetTextureScale(kMainTex, Vector2(8, 1));
    EXPECT_EQ(line->material.GetTextureScale(kMainTex), Vector2(8, 1));
    EXPECT_EQ(line->material.GetTextureScale(kNoise), Vector2(3, 1));
    // Setting _MainTex twice overwrites its entry, so three calls leave two textures.
    EXPECT_EQ(line->material.textures.size(), 2u);
    EXPECT_TRUE(line->material.HasProperty(kNoise));
    EXPECT_FALSE(line->material.HasProperty(Shader::PropertyToID("_Unused")));
}

}  // namespace
