#include "engine/render/gl/SkyTiles.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

using engine::Matrix4;
using engine::Vector3;
using engine::Vector4;

namespace {

// A portrait view from the origin along +z, and 120-pixel tiles: 9 columns, 16 rows.
constexpr int kWidth = 1080, kHeight = 1920;
const Matrix4 kViewProj = glm::perspectiveLH_NO(glm::radians(60.0f), 1080.0f / 1920.0f, 0.3f, 1000.0f) *
                          glm::lookAtLH(Vector3(0), Vector3(0, 0, 1), Vector3(0, 1, 0));
constexpr float kSkyDepth = 0.999f;

Matrix4 Box(Vector3 centre, Vector3 size) { return glm::scale(glm::translate(Matrix4(1), centre), size); }

std::vector<Vector4> Tiles(const std::vector<Matrix4>& boxes) {
    return engine::gl::SkyTiles(kViewProj, boxes, kWidth, kHeight, kSkyDepth);
}

// Every row is open, each merged into one rectangle across the screen.
void ExpectEveryRowOpen(const std::vector<Vector4>& tiles) {
    ASSERT_EQ(tiles.size(), 16u);
    for (const Vector4& tile : tiles) {
        EXPECT_FLOAT_EQ(tile.x, -1);
        EXPECT_FLOAT_EQ(tile.z, 1);
    }
    EXPECT_FLOAT_EQ(tiles.front().y, -1);
    EXPECT_FLOAT_EQ(tiles.back().w, 1);
}

TEST(SkyTilesTest, WithNoBoxTheSkyCoversTheScreen) {
    const std::vector<Vector4> tiles = Tiles({});
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0], Vector4(-1, -1, 1, 1));
}

TEST(SkyTilesTest, AWallAcrossTheViewLeavesNoSky) {
    EXPECT_TRUE(Tiles({Box({0, 0, 10}, {100, 100, 1})}).empty());
}

// A box that reaches up to the middle of the view: the rows wholly below its top edge are
// covered; the row whose top corners see past the edge stays open.
TEST(SkyTilesTest, ABoxBelowTheMiddleCoversTheRowsBelowIt) {
    const std::vector<Vector4> tiles = Tiles({Box({0, -50, 10}, {100, 100, 1})});
    ASSERT_EQ(tiles.size(), 9u);
    EXPECT_FLOAT_EQ(tiles.front().y, 840.0f / kHeight * 2 - 1);
    for (const Vector4& tile : tiles) EXPECT_EQ(Vector4(tile.x, tile.z, 0, 0), Vector4(-1, 1, 0, 0));
}

// What cannot hide the sky: a box behind the camera, one beyond the sky, one that covers only
// part of each tile (a thin post), one flattened to nothing, and two boxes that cover a tile
// only together.
TEST(SkyTilesTest, BoxesThatDoNotHideAWholeTileLeaveItOpen) {
    const std::vector<std::vector<Matrix4>> cases = {
        {Box({0, 0, -10}, {100, 100, 1})},
        {Box({0, 0, 2000}, {10000, 10000, 1})},
        {Box({0, 0, 10}, {0.05f, 100, 1})},
        {Box({0, 0, 10}, {100, 100, 0})},
        {Box({-50, 0, 10}, {100, 100, 1}), Box({50, 0, 10}, {100, 100, 1})},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const std::vector<Vector4> tiles = Tiles(cases[i]);
        if (i < 4) {
            ExpectEveryRowOpen(tiles);
        } else {
            // The middle column, where the two halves meet, stays open in every row.
            ASSERT_EQ(tiles.size(), 16u);
            for (const Vector4& tile : tiles) EXPECT_LT(tile.x, 0.0f) << "open around the seam";
            for (const Vector4& tile : tiles) EXPECT_GT(tile.z, 0.0f);
        }
    }
}

}  // namespace
