#include "engine/render/gl/GlFont.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using engine::gl::GlFont;
using engine::gl::GlyphQuad;
using engine::gl::NextCodepoint;

namespace {

// A font that cannot be read says why, and text still has a layout: one box per character.
TEST(GlFontTest, AMissingOrBrokenFaceSaysWhyAndDrawsBoxes) {
    GlFont missing;
    EXPECT_EQ(missing.Load("/nonexistent/DejaVuSans.ttf"), "no such file");
    const std::filesystem::path broken = std::filesystem::temp_directory_path() / "parasol-broken-font.ttf";
    std::ofstream(broken) << "this is not a font, only words";
    GlFont notAFont;
    EXPECT_EQ(notAFont.Load(broken), "not a TrueType font");
    std::filesystem::remove(broken);

    EXPECT_FALSE(notAFont.loaded());
    EXPECT_GT(notAFont.Advance('W', 40), 10);
    GlyphQuad box;
    // Quad returns whether there is anything to draw, so a caller can skip a space while Advance
    // still moves the pen.
    EXPECT_TRUE(notAFont.Quad('W', 5, 40, box));
    EXPECT_GT(box.max.x, box.min.x);
    EXPECT_FALSE(notAFont.Quad(' ', 5, 40, box)) << "a space has no ink";
}

TEST(GlFontTest, Utf8DecodesAndMalformedBytesReadAsQuestionMarks) {
    struct Case {
        std::string text;
        std::vector<uint32_t> codepoints;
    };
    const Case cases[] = {
        {"Az", {'A', 'z'}},
        {"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},  // été
        {"\xE2\x82\xAC", {0x20AC}},                 // €
        {"\xC3", {'?'}},                            // cut short
        {"\xFF" "a", {'?', 'a'}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> decoded;
        // The loop has no step of its own: NextCodepoint moves i past what it read. It has to move
        // on for malformed bytes too, or this would never end.
        for (size_t i = 0; i < c.text.size();) decoded.push_back(NextCodepoint(c.text, i));
        EXPECT_EQ(decoded, c.codepoints) << c.text;
    }
}

}  // namespace
