#pragma once

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/gl/GlFont.h"
#include "engine/render/gl/GlQuadBatch.h"
#include "engine/render/gl/GlTextures.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace engine::gl {

/// Draws canvases: images (sprite, tint, fill) and plain and rich text, parents before children,
/// in pixels of the canvas's placement. Screen canvases go straight to the screen; a world-space
/// canvas is drawn through a transform from those pixels into the scene.
class GlUiRenderer {
public:
    GlUiRenderer(GlQuadBatch& batch, GlTextures& textures);

    /// Answers "" or what went wrong with the fonts (they are then drawn as boxes).
    std::string LoadFonts();
    void DrawCanvas(Canvas& canvas);
    /// The insides of a screen canvas's opaque plain panels, as shapes at the near plane: drawn
    /// into the depth buffer before the scene, they turn away the scene's pixels that the
    /// interface covers anyway, before those are shaded.
    void DrawOccluders(Canvas& canvas);
    /// The canvas-unit → world transform of a world-space canvas (the canvas's pivot at its object).
    static Matrix4 CanvasToWorld(Canvas& canvas);
    /// Where a world-space canvas's root lies in its own units: its rectangle around its pivot.
    static RectTransform::Placement WorldPlacement(Canvas& canvas);
    /// Bytes the font atlases hold.
    size_t fontBytes() const { return _regular.bytes() + _bold.bytes(); }

private:
    void DrawTree(GameObject& object, const RectTransform::Placement& parent, Canvas& canvas);
    void OccludersOf(GameObject& object, const RectTransform::Placement& parent, Canvas& canvas);
    void DrawImage(const Image& image, const Rect& rect, float scale);
    void DrawRuns(const std::vector<TextRun>& runs, const Color& color, float fontSize, int alignment, const Rect& rect,
                  float scale);
    void SolidRect(const Vector2& min, const Vector2& max, const Vector4& color, float radius = 0);
    void UseFont(const GlFont& font);

    GlQuadBatch& _batch;
    GlTextures& _textures;
    GlFont _regular;
    GlFont _bold;
};

}  // namespace engine::gl
