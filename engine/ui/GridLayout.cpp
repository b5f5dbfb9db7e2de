/*
 * Arranges a grid's active children in equal cells, shrinking them only as a last resort.
 * LateUpdate compares the rectangle's size and the cell count with those of the last pass and
 * calls Layout when either differs. Layout asks FitFor for columns and scale, then places the
 * cells row by row.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void GridLayout::Reflect(TypeBuilder<GridLayout>& type) {
    type.Field("cellSize", &GridLayout::cellSize, AbovePositive(1.0f))
        .Field("spacing", &GridLayout::spacing, NotNegative())
        .Field("minColumns", &GridLayout::minColumns, AbovePositive(1.0f));
}

namespace {

// Keeps child order, which becomes cell order; a skipped child leaves no hole.
std::vector<RectTransform*> ActiveCells(GameObject& grid) {
    std::vector<RectTransform*> cells;
    for (size_t i = 0; i < grid.transform().childCount(); ++i) {
        GameObject& child = grid.transform().GetChild(i)->gameObject();
        if (!child.activeSelf()) continue;
        if (auto* rect = child.GetComponent<RectTransform>()) cells.push_back(rect);
    }
    return cells;
}

}  // namespace

GridLayout::Fit GridLayout::FitFor(int count, const Vector2& size) const {
    if (count <= 0) return {};
    auto height = [&](int columns, float scale) {
        // Rounds up, so a partly filled row counts whole: 5 cells in 2 columns give (5 + 1) / 2 =
        // 3 rows.
        const int rows = (count + columns - 1) / columns;
        return (static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y) * scale;
    };
    // n columns have only n - 1 gaps, so one gap is added to the width: 900 wide with cells of 440
    // and gaps of 20 gives 920 / 460 = 2.
    const float across = (size.x + spacing.x) / (cellSize.x + spacing.x);
    const int widest = std::clamp(static_cast<int>(std::floor(across)), 1, count);
    const int fewest = std::clamp(minColumns, 1, widest);
    for (int columns = fewest; columns <= widest; ++columns)
        if (height(columns, 1) <= size.y) return {columns, 1};
    // Too tall even at its widest: smaller cells, as few columns as still fit the width.
    const float scale = size.y > 0 ? std::min(1.0f, size.y / height(widest, 1)) : 1.0f;
    // Ten default cells in 900 by 400 need 5 rows, 530 high, so the scale is 400 / 530, about
    // 0.75.
    return {widest, scale};
}

void GridLayout::LateUpdate() {
    const auto* own = GetComponent<RectTransform>();
    if (!own) return;
    const Rect area = own->rect();
    const int count = static_cast<int>(ActiveCells(gameObject()).size());
    // The initial size and count of -1 match no real layout, so the first pass goes through.
    if (Vector2(area.width, area.height) == _laidOutSize && count == _laidOutCount) return;
    Layout();
}

void GridLayout::Layout() {
    const auto* own = GetComponent<RectTransform>();
    if (!own) return;
    const Rect area = own->rect();
    std::vector<RectTransform*> cells = ActiveCells(gameObject());
    _laidOutSize = Vector2(area.width, area.height);
    _laidOutCount = static_cast<int>(cells.size());
    const Fit fit = FitFor(_laidOutCount, _laidOutSize);
    const Vector2 cell = cellSize * fit.scale, gap = spacing * fit.scale;
    const int columns = std::min(fit.columns, std::max(_laidOutCount, 1));
    const float rowWidth = static_cast<float>(columns) * cell.x + static_cast<float>(columns - 1) * gap.x;
    for (size_t i = 0; i < cells.size(); ++i) {
        // With 2 columns, index 3 lands in column 1, row 1.
        const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        // From the top left corner of the grid: the row centred across it.
        const Vector2 centre((area.width - rowWidth) * 0.5f + cell.x * 0.5f + static_cast<float>(column) * (cell.x + gap.x),
                             -(cell.y * 0.5f + static_cast<float>(row) * (cell.y + gap.y)));
        cells[i]->SetAnchoredRect(Vector2(0, 1), centre, cell);
    }
}

}  // namespace engine
