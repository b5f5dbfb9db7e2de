#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

/// One glyph placed for drawing: its rectangle (y down from the baseline, in pixels of the size
/// asked for) and its part of the atlas.
struct GlyphQuad {
    Vector2 min, max;
    Vector2 uvMin, uvMax;
};

/// A TrueType face baked into an atlas (white, coverage in alpha) for the Latin-1 range and the
/// usual typographic marks. A face that cannot be read leaves the font unloaded: text is then
/// drawn as plain boxes, one per character, so the layout still shows.
class GlFont {
public:
    GlFont() = default;
    ~GlFont();
    GlFont(const GlFont&) = delete;
    GlFont& operator=(const GlFont&) = delete;

    /// Answers "" or what is wrong with the file.
    std::string Load(const std::filesystem::path& file);
    bool loaded() const { return _texture != 0; }
    /// The atlas: coverage only, one byte a texel (draw it with GlQuadBatch::SetCoverageTexture).
    GLuint texture() const { return _texture; }
    /// Bytes the atlas holds, with its mipmaps.
    size_t bytes() const;

    /// Horizontal advance of a character at `size` pixels.
    float Advance(uint32_t codepoint, float size) const;
    /// The glyph of a character with its pen at (x, 0); false for a character without ink.
    bool Quad(uint32_t codepoint, float x, float size, GlyphQuad& quad) const;
    /// Where the atlas is solid white, for plain rectangles drawn with the text's texture.
    Vector2 solidUv() const { return {4.0f / static_cast<float>(_atlasSize), 4.0f / static_cast<float>(_atlasSize)}; }
    float ascent(float size) const { return _ascent * size; }
    float descent(float size) const { return _descent * size; }

    /// The bundled face of that name: content/Fonts/NAME, else the system's DejaVu folder.
    static std::filesystem::path Find(const std::string& name);

private:
    int Index(uint32_t codepoint) const;
    struct Packed {
        unsigned short x0, y0, x1, y1;
        float xoff, yoff, xadvance, xoff2, yoff2;
    };
    std::vector<uint32_t> _codepoints;
    std::vector<Packed> _glyphs;
    float _bakedSize = 56;
    float _ascent = 0.8f, _descent = -0.2f;  // per pixel of size
    int _atlasSize = 2048;
    GLuint _texture = 0;
};

/// Decodes one UTF-8 character at `i` and moves past it; malformed bytes read as '?'.
uint32_t NextCodepoint(const std::string& text, size_t& i);

}  // namespace engine::gl
