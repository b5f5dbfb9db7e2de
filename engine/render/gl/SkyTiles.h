#pragma once

#include <vector>

#include "engine/math/Math.h"

namespace engine::gl {

/// Where the sky can show this frame: the screen cut into tiles of about `tilePixels`, less the
/// tiles that one opaque box covers entirely. A box covers a tile when the rays through the
/// tile's corners (a pixel and a half outside it) all meet the box before `skyDepth`: the box,
/// cut to the view's depth range, is convex, and so is its picture on the screen. Each box is
/// the unit cube around its origin taken through its matrix. Answers rectangles in normalized
/// device coordinates (min x, min y, max x, max y), neighbouring tiles of a row merged.
std::vector<Vector4> SkyTiles(const Matrix4& viewProj, const std::vector<Matrix4>& boxes, int width, int height,
                              float skyDepth, int tilePixels = 120);

}  // namespace engine::gl
