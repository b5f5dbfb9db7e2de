#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {

class RectTransform;

/// Lays the active child elements out in rows of equal cells from the top of its rectangle,
/// centred across it, so that all of them fit whatever the screen's shape: as few columns as
/// `minColumns` where the rows fit the height, more where they do not and the width allows, and
/// cells scaled down (keeping their shape) only when even the widest grid is too tall. Laid out
/// again after every frame's updates whenever its size or its children change.
class GridLayout : public Behaviour {
    ENGINE_REFLECT(GridLayout, engine::Behaviour)
public:
    Vector2 cellSize{440, 90};  ///< canvas units
    Vector2 spacing{20, 20};    ///< between two cells, canvas units
    int minColumns = 2;

    void LateUpdate() override;
    /// Places the children now.
    void Layout();

    /// The columns and the scale of the cells that fit `count` cells into a rectangle of `size`.
    struct Fit {
        int columns = 1;
        float scale = 1;
    };
    Fit FitFor(int count, const Vector2& size) const;

private:
    Vector2 _laidOutSize{-1, -1};
    int _laidOutCount = -1;
};

}  // namespace engine
