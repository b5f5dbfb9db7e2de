#include "game/level/SeeThroughInFront.h"

#include <gtest/gtest.h>

namespace {

// A camera at the origin looking along +z at a player 10 units away: a shape covers the player
// only when it stands in front of the player and on the line of sight, its size counting.
TEST(SeeThroughInFrontTest, AShapeCoversThePlayerOnlyInFrontOfItAndOnTheLineOfSight) {
    const engine::Vector3 eye{0, 0, 0}, forward{0, 0, 1}, player{0, 0, 10};
    struct Case {
        const char* what;
        engine::Vector3 shape;
        bool covers;
    };
    const Case cases[] = {
        {"between the camera and the player", {0, 0, 6}, true},
        {"between, a little off the line", {0.6f, 0, 6}, true},
        {"beside the line of sight", {3, 0, 6}, false},
        {"beyond the player", {0, 0, 13}, false},
        {"just in front of the player, its size reaching behind it", {0, 0, 9.5f}, false},
        {"behind the camera", {0, 0, -3}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SeeThroughInFront::Covers(eye, forward, c.shape, 0.7f, player), c.covers) << c.what;
}

}  // namespace
