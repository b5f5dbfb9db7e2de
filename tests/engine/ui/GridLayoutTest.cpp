#include "engine/ui/GridLayout.h"

#include <gtest/gtest.h>

namespace {

// Cells of 440 × 90 with 20 between them: the fewest columns (two at least) whose rows fit the
// height, more only as the width allows, smaller cells only when even the widest grid is too tall.
TEST(GridLayoutTest, TakesTheFewestColumnsWhoseRowsFitThenSmallerCells) {
    engine::GridLayout grid;
    grid.cellSize = {440, 90};
    grid.spacing = {20, 20};
    grid.minColumns = 2;
    struct Case {
        int count;
        engine::Vector2 size;
        int columns;
        float scale;
    };
    const Case cases[] = {
        {16, {1015, 1000}, 2, 1},             // a phone upright: eight rows of two fit
        {16, {1015, 800}, 2, 800.0f / 860},   // too short and no room for a third column: smaller cells
        {16, {1800, 660}, 3, 1},              // landscape: six rows of three fit
        {16, {1900, 450}, 4, 1},              // lower still: four rows of four
        {16, {1800, 570}, 3, 570.0f / 640},   // and where a fourth column has no room, smaller cells
        {3, {2000, 200}, 2, 1},               // never fewer than two columns where they fit
        {1, {300, 50}, 1, 50.0f / 90},        // a cell wider and taller than the grid
        {0, {100, 100}, 1, 1},
    };
    for (const Case& item : cases) {
        engine::GridLayout::Fit fit = grid.FitFor(item.count, item.size);
        EXPECT_EQ(fit.columns, item.columns) << item.count << " in " << item.size.x << " × " << item.size.y;
        EXPECT_NEAR(fit.scale, item.scale, 1e-4f) << item.count << " in " << item.size.x << " × " << item.size.y;
    }
}

}  // namespace
