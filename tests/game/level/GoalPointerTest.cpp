/*
 * Checks the pure calculation that places the goal's chip on the edge of a safe box. EdgePoint
 * answers whether a chip is shown and writes its position to the last argument. A table covers
 * goals on the screen, off it and behind the camera, and a second test a box with no room.
 */
#include "game/level/GoalPointer.h"

#include <gtest/gtest.h>

namespace {

// Where the pointer's chip stands for a goal seen at a screen point, on a 1000 × 2000 screen whose
// chip keeps 100 pixels from every edge (so to the box 100..900 × 100..1900, centred at 500, 1000).
TEST(GoalPointerTest, TheChipStandsOnTheSafeEdgeTowardsAGoalOffTheScreenAndNowhereForOneOnIt) {
    const engine::Rect safe{100, 100, 800, 1800};
    struct Case {
        const char* what;
        engine::Vector3 goal;
        bool shown;
        engine::Vector2 edge;
    };
    // Far up and to the left, the goal lies (-2000, 2000) from the centre. The side is reached at
    // 400 / 2000 = 0.2 of the way and the top at 900 / 2000 = 0.45, so the side wins: (500 - 400,
    // 1000 + 400) = (100, 1400).
    const Case cases[] = {
        {"on the screen", {500, 1500, 10}, false, {}},
        {"on the screen, near an edge but inside the box", {880, 1880, 10}, false, {}},
        {"above the screen", {500, 2600, 10}, true, {500, 1900}},
        {"off to the right, level with the centre", {1500, 1000, 10}, true, {900, 1000}},
        {"far up and to the left: the nearer edge of the box wins", {-1500, 3000, 10}, true, {100, 1400}},
        {"inside the box but behind the camera: mirrored, to the bottom", {500, 1500, -5}, true, {500, 100}},
        {"behind the camera dead centre: straight down", {500, 1000, -5}, true, {500, 100}},
    };
    for (const Case& c : cases) {
        engine::Vector2 edge{-1, -1};
        ASSERT_EQ(GoalPointer::EdgePoint(c.goal, safe, edge), c.shown) << c.what;
        if (!c.shown) continue;
        EXPECT_NEAR(edge.x, c.edge.x, 0.5f) << c.what;
        EXPECT_NEAR(edge.y, c.edge.y, 0.5f) << c.what;
    }
}

TEST(GoalPointerTest, AScreenTooSmallForTheMarginsShowsNoChip) {
    engine::Vector2 edge;
    // The width of -50 leaves no box, so even a goal far off the screen gets no chip.
    EXPECT_FALSE(GoalPointer::EdgePoint({5000, 5000, 10}, engine::Rect{100, 100, -50, 400}, edge));
}

}  // namespace
