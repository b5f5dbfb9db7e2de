/*
 * Bakes a TrueType face into one coverage texture and answers where each character's glyph lies in
 * it and how far it moves the pen. Load fills _codepoints and _glyphs in the same order, so an
 * index from Index serves both, and Advance and Quad scale the baked metrics by size / _bakedSize.
 * Until a load has made the texture, both answer with fixed proportions of the size instead.
 * NextCodepoint turns UTF-8 text into the codepoints they take.
 */
#include "engine/render/gl/GlFont.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/content/Resources.h"
#include "engine/render/gl/GlTextures.h"

namespace engine::gl {

// The caller keeps i below text.size(): the first byte is read without a test.
uint32_t NextCodepoint(const std::string& text, size_t& i) {
    auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char first = byte(i++);
    if (first < 0x80) return first;
    int extra = (first & 0xE0) == 0xC0 ? 1 : (first & 0xF0) == 0xE0 ? 2 : (first & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return '?';
    // The mask keeps the lead byte's payload: for C3 A9, extra is 1, C3 & 1F gives 3, and (3 << 6)
    // | 29 gives E9, an e with an acute accent.
    uint32_t codepoint = first & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call starts on it: C3 41 reads as '?'
        // and then 'A'.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return '?';
        codepoint = (codepoint << 6) | (byte(i++) & 0x3F);
    }
    return codepoint;
}

std::filesystem::path GlFont::Find(const std::string& name) {
    std::filesystem::path bundled = Resources::Root() / "Fonts" / name;
    if (std::filesystem::exists(bundled)) return bundled;
    // Not tested for existence: a missing face shows up as Load's "no such file".
    return std::filesystem::path("/usr/share/fonts/truetype/dejavu") / name;
}

GlFont::~GlFont() {
    if (_texture) glDeleteTextures(1, &_texture);
}

std::string GlFont::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "no such file";
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (bytes.size() < 12 || stbtt_GetFontOffsetForIndex(bytes.data(), 0) < 0 ||
        !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)))
        return "not a TrueType font";

    _codepoints.clear();
    // These must come first and without gaps: Index maps 32 to 126 straight to entries 0 to 94 and
    // searches only from 95 on.
    for (uint32_t c = 32; c < 127; ++c) _codepoints.push_back(c);
    for (uint32_t c = 160; c < 384; ++c) _codepoints.push_back(c);  // Latin-1 and Latin Extended-A
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2190u,
                       0x2192u, 0x2605u, 0x2713u})
        _codepoints.push_back(c);

    std::vector<unsigned char> coverage(static_cast<size_t>(_atlasSize * _atlasSize));
    std::vector<stbtt_packedchar> packed(_codepoints.size());
    stbtt_pack_context pack;
    // The bottom rows stay out of the packing: a small solid block there lets plain rectangles share
    // the text's texture, and so its draw calls.
    if (!stbtt_PackBegin(&pack, coverage.data(), _atlasSize, _atlasSize - 8, _atlasSize, 2, nullptr))
        return "cannot pack its glyphs";
    // Glyphs are rasterised at twice the resolution each way, so their atlas rectangles are larger
    // than the offsets Quad places them with.
    stbtt_PackSetOversampling(&pack, 2, 2);
    stbtt_pack_range range{};
    range.font_size = _bakedSize;
    range.array_of_unicode_codepoints = reinterpret_cast<int*>(_codepoints.data());
    range.num_chars = static_cast<int>(_codepoints.size());
    range.chardata_for_range = packed.data();
    int ok = stbtt_PackFontRanges(&pack, bytes.data(), 0, &range, 1);
    stbtt_PackEnd(&pack);
    if (!ok) return "its glyphs do not fit the atlas";

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, 1);
    _ascent = static_cast<float>(ascent) * scale;
    _descent = static_cast<float>(descent) * scale;

    _glyphs.clear();
    for (const stbtt_packedchar& g : packed)
        _glyphs.push_back({g.x0, g.y0, g.x1, g.y1, g.xoff, g.yoff, g.xadvance, g.xoff2, g.yoff2});

    // Rows 2042 to 2045 become rows 5 to 2 after the flip below, so the block's centre is at texel
    // (4, 4), where solidUv points.
    for (int y = _atlasSize - 6; y < _atlasSize - 2; ++y)
        for (int x = 2; x < 6; ++x) coverage[static_cast<size_t>(y * _atlasSize + x)] = 255;

    // Coverage alone, a quarter of white texels with it as alpha; rows flipped so v grows
    // upwards like every other texture.
    std::vector<unsigned char> flipped(coverage.size());
    auto row = static_cast<size_t>(_atlasSize);
    for (size_t y = 0; y < row; ++y)
        std::copy_n(&coverage[y * row], row, &flipped[(row - 1 - y) * row]);
    _texture = GlTextures::CreateCoverage(_atlasSize, _atlasSize, flipped.data());
    return "";
}

size_t GlFont::bytes() const { return _texture ? GlTextures::Bytes(_atlasSize, _atlasSize, 1) : 0; }

int GlFont::Index(uint32_t codepoint) const {
    if (codepoint >= 32 && codepoint < 127) return static_cast<int>(codepoint - 32);
    for (size_t i = 95; i < _codepoints.size(); ++i)
        if (_codepoints[i] == codepoint) return static_cast<int>(i);
    // '?' falls in the direct range above, so this recurses once at most.
    return Index('?');
}

float GlFont::Advance(uint32_t codepoint, float size) const {
    if (!loaded()) return size * 0.55f;
    return _glyphs[static_cast<size_t>(Index(codepoint))].xadvance * size / _bakedSize;
}

bool GlFont::Quad(uint32_t codepoint, float x, float size, GlyphQuad& quad) const {
    // Tested before loaded(), so that spaces stay empty among the fallback boxes too.
    if (codepoint == ' ') return false;
    if (!loaded()) {
        quad = {{x + size * 0.05f, -size * 0.7f}, {x + size * 0.5f, 0}, {0, 0}, {0, 0}};
        return true;
    }
    const Packed& g = _glyphs[static_cast<size_t>(Index(codepoint))];
    float k = size / _bakedSize;
    // y0 is the glyph's top row, so after the flip uvMin holds the larger v, matching quad.min,
    // which is the top edge.
    float atlas = static_cast<float>(_atlasSize);
    quad.min = {x + g.xoff * k, g.yoff * k};
    quad.max = {x + g.xoff2 * k, g.yoff2 * k};
    // Atlas rows were flipped on upload.
    quad.uvMin = {g.x0 / atlas, 1 - g.y0 / atlas};
    quad.uvMax = {g.x1 / atlas, 1 - g.y1 / atlas};
    return true;
}

}  // namespace engine::gl
