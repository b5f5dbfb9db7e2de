/*
 * Cuts the screen into a grid and returns the parts where no single box is sure to hide the sky.
 * Each tile's four corner rays are carried into a box's own space, where the box is a unit cube
 * and a slab test suffices. Uncovered neighbours in a row are joined as the scan goes from left to
 * right.
 */
#include "engine/render/gl/SkyTiles.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {
namespace {

struct Segment {
    Vector3 from, to;
};

// Whether the segment meets the unit cube around the origin (slabs on each axis).
bool MeetsUnitCube(const Segment& segment) {
    const Vector3 along = segment.to - segment.from;
    // The range starts as the whole segment, so a cube beyond either end is not met. From x = -2
    // to 2 through the middle, the x slab gives 0.375 to 0.625.
    float enter = 0, leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const float start = segment.from[axis], step = along[axis];
        // A segment parallel to this pair of faces is either between them all along or never, and
        // must not reach the division.
        if (std::abs(step) < 1e-12f) {
            if (start < -0.5f || start > 0.5f) return false;
            continue;
        }
        float a = (-0.5f - start) / step, b = (0.5f - start) / step;
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    return true;
}

Vector3 Unproject(const Matrix4& inverse, float x, float y, float z) {
    const Vector4 point = inverse * Vector4(x, y, z, 1);
    return Vector3(point) / point.w;
}

}  // namespace

std::vector<Vector4> SkyTiles(const Matrix4& viewProj, const std::vector<Matrix4>& boxes, int width, int height,
                              float skyDepth, int tilePixels) {
    // A screen of no size counts as one pixel, which keeps the divisions below defined.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Rounds up so a partial tile covers the remainder: 1000 pixels in tiles of 120 give 9
    // columns, the last 40 wide.
    const int columns = (width + tilePixels - 1) / tilePixels, rows = (height + tilePixels - 1) / tilePixels;
    auto ndcX = [&](float pixels) { return std::clamp(pixels / static_cast<float>(width), 0.0f, 1.0f) * 2 - 1; };
    auto ndcY = [&](float pixels) { return std::clamp(pixels / static_cast<float>(height), 0.0f, 1.0f) * 2 - 1; };
    std::vector<Vector4> tiles;
    if (boxes.empty()) {
        tiles.push_back({-1, -1, 1, 1});
        return tiles;
    }

    const Matrix4 inverse = glm::inverse(viewProj);
    std::vector<Matrix4> toBox;
    toBox.reserve(boxes.size());
    // A box flattened to nothing (a scale of 0) is drawn as no pixel at all, and has no inverse.
    for (const Matrix4& box : boxes)
        if (std::abs(glm::determinant(glm::mat3(box))) > 1e-12f) toBox.push_back(glm::inverse(box));
    // The ray through a point of the screen (in pixels, not clamped to it), near plane to sky.
    auto ray = [&](float x, float y) {
        const float nx = x / static_cast<float>(width) * 2 - 1, ny = y / static_cast<float>(height) * 2 - 1;
        return Segment{Unproject(inverse, nx, ny, -1), Unproject(inverse, nx, ny, skyDepth)};
    };
    auto meets = [&](size_t box, const Segment& segment) {
        // The inverse matrix keeps straight lines straight, so moving only the two ends is enough.
        return MeetsUnitCube({Vector3(toBox[box] * Vector4(segment.from, 1)), Vector3(toBox[box] * Vector4(segment.to, 1))});
    };
    // Testing slightly outside the tile keeps it in the list when a box's edge runs close to its
    // border.
    constexpr float kMargin = 1.5f;
    for (int row = 0; row < rows; ++row) {
        const float low = static_cast<float>(row * tilePixels), high = static_cast<float>(std::min((row + 1) * tilePixels, height));
        bool open = false;
        for (int column = 0; column < columns; ++column) {
            const float left = static_cast<float>(column * tilePixels);
            const float right = static_cast<float>(std::min((column + 1) * tilePixels, width));
            const Segment corners[4] = {ray(left - kMargin, low - kMargin), ray(right + kMargin, low - kMargin),
                                        ray(right + kMargin, high + kMargin), ray(left - kMargin, high + kMargin)};
            bool covered = false;
            // One box has to catch all four rays: two boxes sharing the corners could leave a gap
            // between them.
            for (size_t box = 0; box < toBox.size() && !covered; ++box)
                covered = std::all_of(std::begin(corners), std::end(corners), [&](const Segment& s) { return meets(box, s); });
            // A covered tile ends the current rectangle, so a row that is open, open, covered,
            // open yields two. If every box was flattened, each row becomes one rectangle.
            if (covered) {
                open = false;
            } else if (open) {
                tiles.back().z = ndcX(right);
            } else {
                tiles.push_back({ndcX(left), ndcY(low), ndcX(right), ndcY(high)});
                open = true;
            }
        }
    }
    return tiles;
}

}  // namespace engine::gl
