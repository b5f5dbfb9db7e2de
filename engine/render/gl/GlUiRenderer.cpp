/*
 * Walks a canvas's object tree and turns its images and texts into quads and triangles for a
 * shared batch. A placement (a pixel rectangle and a scale) is handed down from parent to child,
 * and an object without a rectangle passes its parent's on unchanged. Text goes through stages:
 * characters, wrapped lines, placed glyphs, then quads grouped by face. The batch's texture or
 * solid mode is shared state, so each drawing step selects its mode before it sends geometry. The
 * occluder walk repeats the drawing walk's placement and corner radius, and the two have to stay
 * in agreement. Fonts are loaded first, or text comes out as boxes.
 */
#include "engine/render/gl/GlUiRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::gl {
namespace {

Vector4 ToVector(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The last three fields, which describe a rounded shape, stay zero here; SolidRect and the round
// radial fill set them.
QuadVertex Flat(const Vector2& p, const Vector2& uv, const Vector4& color) {
    return {Vector3(p, 0), uv, color, {0, 0}, {0, 0}, 0};
}

// Where a ray from `centre` (fractions of the rectangle) at `degrees` leaves the unit square.
Vector2 SquareExit(const Vector2& centre, float degrees) {
    // Angles are measured in fractions, not pixels, so 45 degrees from the middle points at the
    // corner of any rectangle. There d is about (0.707, 0.707), both upper edges give t = 0.707,
    // and the answer is (1, 1). The smallest t wins because it belongs to the first edge the ray
    // reaches. An axis along which the ray barely moves is skipped, which keeps its near-zero
    // component out of the division.
    const Vector2 d(std::cos(degrees * math::kDeg2Rad), std::sin(degrees * math::kDeg2Rad));
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
    return centre + d * t;
}

// A glyph with its place and colour settled, kept so that shadows and faces can be drawn in an
// order other than reading order.
struct PlacedGlyph {
    GlyphQuad quad;
    Vector2 pen;  // baseline origin in pixels
    Vector4 color;
    bool bold;
    float slant;  // italic shear, pixels per pixel of height
};

// While lines are being broken, width is a running total that includes spaces. It is measured
// again afterwards without the trailing ones, and size becomes the largest character size on the
// line.
struct LineBox {
    size_t first, last;  // characters [first, last)
    float width = 0, size = 0;
};

// The run is borrowed from the vector given to DrawRuns, so that vector must stay alive and
// unchanged until the glyphs are placed.
struct Char {
    uint32_t codepoint;
    const TextRun* run;
    float size, advance;
};

// The corner radius of a plain panel or button: square ones round (icon buttons, sticks, knobs),
// and what runs from one edge of the screen to the other (backdrops, the banner) left square,
// whatever the screen's shape: a wide dialog in landscape keeps its corners.
float PanelRadius(const Rect& rect, float scale) {
    // At scale 1 a 200 by 100 panel gets min(22, 36) = 22, a 400 by 200 one min(44, 36) = 36, and
    // an 80 by 80 one becomes a circle of radius 40.
    const float shortest = std::min(rect.width, rect.height);
    const bool square = std::abs(rect.width - rect.height) < 0.5f;
    const float radius = square ? shortest * 0.5f : std::min(shortest * 0.22f, 36 * scale);
    // Reaching the screen's size in one direction is enough, with a pixel of slack for rounding in
    // the layout.
    const bool edgeToEdge = rect.width >= static_cast<float>(Screen::width()) - 1 ||
                            rect.height >= static_cast<float>(Screen::height()) - 1;
    return shortest > 0 && !edgeToEdge ? radius : 0;
}

// A plain panel drawn in full: the one kind of image whose pixels are known to be opaque.
bool IsPlainPanel(const Image& image) {
    // This must accept the same images that DrawImage sends to SolidRect, since the occluders rely
    // on that shape. The fill amount counts only for the Filled type; other types are drawn whole
    // whatever it says.
    return !image.sprite && (image.type != ImageType::Filled || image.fillAmount() >= 1);
}

}  // namespace

GlUiRenderer::GlUiRenderer(GlQuadBatch& batch, GlTextures& textures) : _batch(batch), _textures(textures) {}

// The bold face is tried even when the regular one fails, but only the first problem is reported.
std::string GlUiRenderer::LoadFonts() {
    std::string problem;
    std::filesystem::path regular = GlFont::Find("DejaVuSans.ttf");
    std::filesystem::path bold = GlFont::Find("DejaVuSans-Bold.ttf");
    std::string error = _regular.Load(regular);
    if (!error.empty()) problem = "the font " + regular.string() + ": " + error;
    error = _bold.Load(bold);
    if (!error.empty() && problem.empty()) problem = "the font " + bold.string() + ": " + error;
    return problem;
}

Matrix4 GlUiRenderer::CanvasToWorld(Canvas& canvas) { return canvas.transform().localToWorldMatrix(); }

RectTransform::Placement GlUiRenderer::WorldPlacement(Canvas& canvas) {
    // Laid out in the canvas's own units around its pivot, at scale 1: the object's transform
    // (its scale included) takes those units into the scene. Placing it like a screen element
    // instead would fold the object's scale into the pixels, and every size the renderer keeps
    // in pixels (a text shadow's offset, a minimum line thickness) would grow by its inverse.
    auto* rect = canvas.GetComponent<RectTransform>();
    if (!rect) return RectTransform::ScreenPlacement();
    return {rect->rect(), Vector2(1, 1)};
}

// The screen placement is only a starting point: DrawTree replaces it at the root when the canvas
// is in world space and has a rectangle.
void GlUiRenderer::DrawCanvas(Canvas& canvas) {
    const RectTransform::Placement root = RectTransform::ScreenPlacement(canvas.scaleFactor);
    DrawTree(canvas.gameObject(), root, canvas);
}

void GlUiRenderer::DrawOccluders(Canvas& canvas) {
    // Selecting the solid mode once is enough, because the walk below sends nothing but untextured
    // quads.
    _batch.SetSolid();
    OccludersOf(canvas.gameObject(), RectTransform::ScreenPlacement(canvas.scaleFactor), canvas);
}

void GlUiRenderer::OccludersOf(GameObject& object, const RectTransform::Placement& parent, Canvas& canvas) {
    if (!object.activeInHierarchy()) return;
    RectTransform::Placement placed = parent;
    auto* rect = object.GetComponent<RectTransform>();
    // The canvas's own object keeps the placement it was given; placing it inside itself would
    // apply its rectangle twice.
    if (rect && &object != &canvas.gameObject()) placed = rect->PlaceIn(parent);
    if (rect) {
        const float scale = std::abs(placed.scale.y) > 0 ? std::abs(placed.scale.y) : 1;
        for (const auto& component : object.components()) {
            auto* image = component->isBehaviour() ? dynamic_cast<Image*>(component.get()) : nullptr;
            // A panel that is even slightly transparent lets the scene show through, so it must
            // not hide anything in the depth buffer.
            if (!image || !image->isActiveAndEnabled() || !IsPlainPanel(*image) || image->drawnColor().a < 1) continue;
            const Rect& area = placed.pixels;
            if (area.width <= 0 || area.height <= 0) continue;
            // Inside the rounded corners (a circle keeps its inscribed square), and two pixels
            // in from the edges, which are anti-aliased.
            const float inset = PanelRadius(area, scale) * (1 - 0.7071f) + 2;
            const Vector2 low = area.min() + Vector2(inset), high = area.max() - Vector2(inset);
            if (high.x <= low.x || high.y <= low.y) continue;
            auto corner = [](float x, float y) { return Flat(Vector2(x, y), {0, 0}, Vector4(1)); };
            _batch.Quad(corner(low.x, low.y), corner(high.x, low.y), corner(high.x, high.y), corner(low.x, high.y));
        }
    }
    for (const auto& child : object.children()) OccludersOf(*child, placed, canvas);
}

// An object's own components are sent before its children, and siblings in order, so later ones
// land on top. An inactive object cuts off its whole subtree. A canvas nested in this one is
// placed like any other child.
void GlUiRenderer::DrawTree(GameObject& object, const RectTransform::Placement& parent, Canvas& canvas) {
    if (!object.activeInHierarchy()) return;
    RectTransform::Placement placed = parent;
    auto* rect = object.GetComponent<RectTransform>();
    if (&object == &canvas.gameObject()) {
        if (!canvas.isScreenSpace() && rect) placed = WorldPlacement(canvas);
    } else if (rect) {
        placed = rect->PlaceIn(parent);
    }
    if (rect) {
        // Turns sizes in canvas units into pixels: at a scale of 1.5 a font size of 24 becomes 36.
        // The absolute value keeps sizes positive under a mirrored scale, and a scale of zero
        // counts as 1.
        const float scale = std::abs(placed.scale.y) > 0 ? std::abs(placed.scale.y) : 1;
        for (const auto& component : object.components()) {
            if (!component->isBehaviour()) continue;
            if (auto* image = dynamic_cast<Image*>(component.get())) {
                if (image->isActiveAndEnabled()) DrawImage(*image, placed.pixels, scale);
            } else if (auto* rich = dynamic_cast<RichText*>(component.get())) {
                if (!rich->isActiveAndEnabled()) continue;
                std::vector<TextRun> runs;
                // With markup switched off the text goes out as a single run, tags included.
                if (rich->richText) runs = rich->runs();
                else runs.emplace_back().text = rich->text;
                DrawRuns(runs, rich->drawnColor(), static_cast<float>(rich->fontSize), static_cast<int>(rich->alignment),
                         placed.pixels, scale);
            } else if (auto* text = dynamic_cast<Text*>(component.get())) {
                if (!text->isActiveAndEnabled() || text->text.empty()) continue;
                std::vector<TextRun> runs(1);
                runs[0].text = text->text;
                DrawRuns(runs, text->drawnColor(), static_cast<float>(text->fontSize),
                         static_cast<int>(text->alignment), placed.pixels, scale);
            }
        }
    }
    for (const auto& child : object.children()) DrawTree(*child, placed, canvas);
}

// A face that did not load gets the white texture, and its glyph quads then show as plain boxes.
void GlUiRenderer::UseFont(const GlFont& font) {
    if (font.loaded()) _batch.SetCoverageTexture(font.texture());
    else _batch.SetTexture(_textures.white());
}

void GlUiRenderer::SolidRect(const Vector2& min, const Vector2& max, const Vector4& color, float radius) {
    _batch.SetSolid();
    // Each corner carries its offset from the centre, while half size and radius are equal at all
    // four. Interpolation therefore gives every pixel its own offset from the centre, from which
    // the rounded edge can be worked out.
    const Vector2 half = (max - min) * 0.5f;
    auto corner = [&](float x, float y, float sx, float sy) {
        return QuadVertex{Vector3(x, y, 0), {0, 0}, color, {sx * half.x, sy * half.y}, half, radius};
    };
    _batch.Quad(corner(min.x, min.y, -1, -1), corner(max.x, min.y, 1, -1), corner(max.x, max.y, 1, 1),
                corner(min.x, max.y, -1, 1));
}

void GlUiRenderer::DrawImage(const Image& image, const Rect& area, float scale) {
    const Vector4 color = ToVector(image.drawnColor());
    if (color.a <= 0 || area.width <= 0 || area.height <= 0) return;
    Rect rect = area;
    const Sprite* sprite = image.sprite.get();
    if (sprite && image.preserveAspect && sprite->width() > 0 && sprite->height() > 0) {
        const float aspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
        // Fits the largest rectangle of the sprite's proportions and centres it. In a 200 by 100
        // area a square sprite gets min(200, 100) = 100 by 100; in a 100 by 100 area a 2:1 sprite
        // gets 100 by 50.
        const float width = std::min(rect.width, rect.height * aspect), height = width / aspect;
        rect = Rect{rect.center().x - width / 2, rect.center().y - height / 2, width, height};
    }
    const float amount = image.type == ImageType::Filled ? image.fillAmount() : 1;
    if (amount <= 0) return;

    if (!sprite && amount >= 1) {  // plain panels and buttons
        SolidRect(rect.min(), rect.max(), color, PanelRadius(rect, scale));
        return;
    }
    if (sprite) _batch.SetTexture(_textures.Get(sprite->file()));
    else _batch.SetSolid();
    // The same fraction serves as position and texture coordinate, so a partial fill crops the
    // sprite instead of squeezing it.
    auto vertex = [&](const Vector2& fraction) { return Flat(rect.min() + fraction * rect.size(), fraction, color); };
    // A full image needs no fan even when its method is radial. Only sprites arrive here with an
    // amount of 1, as full plain panels have already returned.
    if (amount >= 1 || image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
        Vector2 low(0, 0), high(1, 1);
        if (amount < 1) {
            const bool horizontal = image.fillMethod == FillMethod::Horizontal;
            float& from = horizontal ? low.x : low.y;
            float& to = horizontal ? high.x : high.y;
            // Origin 1 fills from the far end: an amount of 0.25 covers 0.75 to 1 horizontally,
            // where any other origin covers 0 to 0.25.
            if (image.fillOrigin == 1) from = 1 - amount;
            else to = amount;
        }
        _batch.Quad(vertex(low), vertex({high.x, low.y}), vertex(high), vertex({low.x, high.y}));
        return;
    }
    // Radial fills: a fan from the pivot of the sweep to the rectangle's edge.
    static const float kOriginAngles[4] = {-90, 0, 90, 180};
    const float sweep = image.fillMethod == FillMethod::Radial90 ? 90.0f
                      : image.fillMethod == FillMethod::Radial180 ? 180.0f
                                                                  : 360.0f;
    const Vector2 centre = image.fillMethod == FillMethod::Radial90 ? Vector2(0, 0) : Vector2(0.5f, 0.5f);
    // The double remainder brings any origin into 0 to 3, negative ones too: -1 becomes 3 and 5
    // becomes 1. Angles run counterclockwise from the right, so origin 2 starts at the top, and a
    // clockwise quarter of a full sweep runs from 90 down to 0 degrees.
    const float start = kOriginAngles[((image.fillOrigin % 4) + 4) % 4];
    const float direction = image.fillClockwise ? -1.0f : 1.0f;
    // Thin wedges follow the rectangle's outline closely where it turns a corner. A quarter of a
    // full sweep takes 24 triangles of 3.75 degrees each.
    const int steps = std::max(2, static_cast<int>(std::ceil(96 * amount * sweep / 360)));
    // A plain square is drawn round when full, so its fill is clipped to the same circle (the
    // shooters' wind-up dials).
    const bool round = !sprite && std::abs(rect.width - rect.height) < 0.5f;
    auto fanVertex = [&](const Vector2& fraction) {
        QuadVertex v = vertex(fraction);
        if (round) {
            v.half = rect.size() * 0.5f;
            v.local = (fraction - Vector2(0.5f)) * rect.size();
            v.radius = v.half.x;
        }
        return v;
    };
    Vector2 previous = SquareExit(centre, start);
    for (int i = 1; i <= steps; ++i) {
        // Each angle is computed from the start rather than added up, so rounding does not
        // accumulate and the last step ends on the requested amount.
        const float angle = start + direction * amount * sweep * static_cast<float>(i) / static_cast<float>(steps);
        const Vector2 next = SquareExit(centre, angle);
        _batch.Triangle(fanVertex(centre), fanVertex(previous), fanVertex(next));
        previous = next;
    }
}

void GlUiRenderer::DrawRuns(const std::vector<TextRun>& runs, const Color& baseColor, float fontSize, int alignment,
                            const Rect& rect, float scale) {
    std::vector<Char> chars;
    for (const TextRun& run : runs) {
        const float size = (run.size > 0 ? run.size : fontSize) * scale;
        const GlFont& font = run.bold ? _bold : _regular;
        for (size_t i = 0; i < run.text.size();) {
            uint32_t codepoint = NextCodepoint(run.text, i);
            // Dropping carriage returns makes a Windows line ending count as one break.
            if (codepoint == '\r') continue;
            chars.push_back({codepoint, &run, size, codepoint == '\n' ? 0 : font.Advance(codepoint, size)});
        }
    }
    if (chars.empty()) return;

    // Words wrap at the rectangle's width; a word longer than a line breaks where it must.
    std::vector<LineBox> lines;
    LineBox line{0, 0};
    size_t lastSpace = SIZE_MAX;
    for (size_t i = 0; i < chars.size(); ++i) {
        const Char& c = chars[i];
        if (c.codepoint == '\n') {
            line.last = i;
            lines.push_back(line);
            line = LineBox{i + 1, i + 1};
            lastSpace = SIZE_MAX;
            continue;
        }
        // The half pixel absorbs rounding when a rectangle is exactly as wide as its text. A line
        // must hold at least one character before it may break, so even a very narrow rectangle
        // makes progress. Spaces never start a new line; they hang over the end.
        if (line.width + c.advance > rect.width + 0.5f && i > line.first && c.codepoint != ' ') {
            size_t breakAt = lastSpace != SIZE_MAX ? lastSpace + 1 : i;
            LineBox done{line.first, breakAt};
            lines.push_back(done);
            line = LineBox{breakAt, breakAt};
            // The part of the word already measured moves down with the break. With advances of 20
            // and a width of 90, "ab cde" overflows at d (100 > 90.5), breaks after the space, and
            // the new line starts with c's 20 before d is added.
            for (size_t k = breakAt; k < i; ++k) line.width += chars[k].advance;
            lastSpace = SIZE_MAX;
        }
        if (c.codepoint == ' ') lastSpace = i;
        line.width += c.advance;
    }
    line.last = chars.size();
    lines.push_back(line);

    float total = 0;
    for (LineBox& box : lines) {
        box.width = 0;
        box.size = 0;
        size_t end = box.last;
        while (end > box.first && chars[end - 1].codepoint == ' ') --end;  // trailing spaces do not count
        for (size_t k = box.first; k < box.last; ++k) box.size = std::max(box.size, chars[k].size);
        for (size_t k = box.first; k < end; ++k) box.width += chars[k].advance;
        // A blank line has no characters to take a height from, so it gets the component's own
        // font size.
        if (box.size == 0) box.size = fontSize * scale;
        total += box.size * 1.2f;
    }
    // An alignment of 5, for example, gives row 1 and column 2: middle right. Since y points up,
    // the block's top is found first and lines are laid downwards from it.
    const int row = alignment / 3, column = alignment % 3;  // TextAnchor: upper, middle, lower × left, centre, right
    float top = rect.max().y;
    if (row == 1) top = rect.center().y + total / 2;
    if (row == 2) top = rect.min().y + total;

    std::vector<PlacedGlyph> glyphs;
    std::vector<std::pair<Vector4, Vector4>> rules;  // (min.xy max.xy, colour) of underlines and strikes
    const Vector4 base = ToVector(baseColor);
    float y = top;
    for (const LineBox& box : lines) {
        // The face's ascent and descent centred in a line 1.2 sizes high.
        const float inked = _regular.ascent(box.size) - _regular.descent(box.size);
        // The regular face's metrics at the line's largest size give one baseline for every run on
        // the line, bold or small. With size 20, ascent 18 and descent -4, the line is 24 high, 22
        // of it inked, so the baseline lies 1 + 18 = 19 below its top.
        const float baseline = y - (box.size * 1.2f - inked) * 0.5f - _regular.ascent(box.size);
        float x = rect.min().x;
        if (column == 1) x = rect.center().x - box.width / 2;
        if (column == 2) x = rect.max().x - box.width;
        for (size_t k = box.first; k < box.last; ++k) {
            const Char& c = chars[k];
            const TextRun& run = *c.run;
            // A run's own colour replaces the base colour but is still multiplied by its alpha, so
            // fading the component fades coloured words too.
            Vector4 color = run.hasColor ? Vector4(run.color.r, run.color.g, run.color.b, run.color.a * base.a) : base;
            GlyphQuad quad;
            if (c.codepoint != '\n' && (run.bold ? _bold : _regular).Quad(c.codepoint, 0, c.size, quad))
                glyphs.push_back({quad, {x, baseline}, color, run.bold, run.italic ? 0.2f : 0});
            // Rules are cut per character and meet end to end, which carries them across spaces
            // and lets thickness and colour follow each run.
            const float thickness = std::max(1.0f, c.size * 0.07f);
            if (run.underline)
                rules.push_back({{x, baseline - c.size * 0.15f - thickness, x + c.advance, baseline - c.size * 0.15f}, color});
            if (run.strikethrough)
                rules.push_back({{x, baseline + c.size * 0.28f, x + c.advance, baseline + c.size * 0.28f + thickness}, color});
            x += c.advance;
        }
        y -= box.size * 1.2f;
    }

    auto emit = [&](const PlacedGlyph& g, const Vector2& offset, const Vector4& color) {
        const GlFont& font = g.bold ? _bold : _regular;
        const Vector2 solid = font.loaded() ? font.solidUv() : Vector2(0.5f);
        // Glyph quads measure y downwards from the baseline while the canvas measures it upwards,
        // hence the subtraction and the swapped minimum and maximum.
        const Vector2 lo(g.pen.x + g.quad.min.x + offset.x, g.pen.y - g.quad.max.y + offset.y);
        const Vector2 hi(g.pen.x + g.quad.max.x + offset.x, g.pen.y - g.quad.min.y + offset.y);
        // The shear grows with height above the baseline: at a slant of 0.2 a point 20 pixels up
        // moves 4 to the right, and parts below the baseline move left.
        const float shearLow = (lo.y - g.pen.y) * g.slant, shearHigh = (hi.y - g.pen.y) * g.slant;
        auto uv = [&](float u, float v) { return font.loaded() ? Vector2(u, v) : solid; };
        _batch.Quad(Flat({lo.x + shearLow, lo.y}, uv(g.quad.uvMin.x, g.quad.uvMax.y), color),
                    Flat({hi.x + shearLow, lo.y}, uv(g.quad.uvMax.x, g.quad.uvMax.y), color),
                    Flat({hi.x + shearHigh, hi.y}, uv(g.quad.uvMax.x, g.quad.uvMin.y), color),
                    Flat({lo.x + shearHigh, hi.y}, uv(g.quad.uvMin.x, g.quad.uvMin.y), color));
    };
    // Both faces share one atlas layout but not one texture: draw each face's glyphs together.
    for (bool bold : {false, true}) {
        const GlFont& font = bold ? _bold : _regular;
        UseFont(font);
        // A soft shadow under light text keeps it readable on bright buttons and skies.
        for (const PlacedGlyph& g : glyphs) {
            if (g.bold != bold) continue;
            const float light = 0.3f * g.color.r + 0.55f * g.color.g + 0.15f * g.color.b;
            if (light > 0.6f) emit(g, Vector2(1, -1) * std::max(1.0f, 2.5f * scale), {0.1f, 0.12f, 0.2f, 0.35f * g.color.a});
        }
        for (const PlacedGlyph& g : glyphs)
            if (g.bold == bold) emit(g, {0, 0}, g.color);
    }
    // Rules come last because SolidRect changes the batch's mode, which would disturb the glyphs
    // if the two were mixed.
    for (const auto& [box, color] : rules) SolidRect({box.x, box.y}, {box.z, box.w}, color);
}

}  // namespace engine::gl
