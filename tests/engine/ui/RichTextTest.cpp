/*
 * Checks how markup is split into shown text, styled runs and links. A tag is removed only when
 * its name is known and its value is usable; otherwise it stays in the text as written.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

using engine::RichText;

namespace {

std::string Shown(const std::string& markup) {
    RichText label;
    label.text = markup;
    return label.parsedText();
}

TEST(RichTextTest, StripsKnownTagsAndKeepsEverythingElse) {
    // When an opening tag is refused, its closing tag has nothing to close and stays too. The size
    // 1e50 is a valid number but too large for a float, so it is refused like nan and inf.
    const std::pair<const char*, const char*> cases[] = {
        {"<b>Bold</b> plain", "Bold plain"},
        {"<color=#FF0000>red</color> <size=40>big</size>", "red big"},
        {"<link=\"policy\">Privacy</link>", "Privacy"},
        {"a < b > c", "a < b > c"},
        {"<unknown>x</unknown>", "<unknown>x</unknown>"},
        {"stray </b> close", "stray </b> close"},
        {"<color=notacolor>x</color>", "<color=notacolor>x</color>"},
        {"<size=1e50>x</size>", "<size=1e50>x</size>"},
        {"<size=nan>x</size>", "<size=nan>x</size>"},
        {"<size=inf>x</size>", "<size=inf>x</size>"},
        {"unclosed <b>bold", "unclosed bold"},
        {"<b", "<b"},
    };
    for (const auto& [markup, shown] : cases) EXPECT_EQ(Shown(markup), shown) << markup;
}

TEST(RichTextTest, RunsCarryNestedStylesAndLinks) {
    RichText label;
    label.text = "Read <link=terms><b>our <color=#00FF0080>terms</color></b></link> now";
    const auto runs = label.runs();
    // A new run starts wherever the style changes; the check also protects the indexing below.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "Read ");
    EXPECT_EQ(runs[1].text, "our ");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].link, "terms");
    EXPECT_EQ(runs[2].text, "terms");
    EXPECT_TRUE(runs[2].hasColor);
    // The last two of the eight hex digits are alpha: 80 is 128 of 255.
    EXPECT_EQ(runs[2].color, (engine::Color{0, 1, 0, 128.0f / 255.0f}));
    EXPECT_EQ(runs[3].text, " now");
    EXPECT_FALSE(runs[3].bold);
    EXPECT_TRUE(runs[3].link.empty());
    // The link covers two runs but is listed once.
    EXPECT_EQ(label.linkIds(), std::vector<std::string>{"terms"});
    // Counted in the shown text, where "Read " takes 0 to 4, so 6 falls in "our ".
    EXPECT_EQ(label.FindLinkAtCharacter(6), "terms");
    EXPECT_EQ(label.FindLinkAtCharacter(0), "");
}

TEST(RichTextTest, WithMarkupOffShowsTheTextAsWritten) {
    RichText label;
    label.text = "<b>x</b>";
    label.richText = false;
    EXPECT_EQ(label.parsedText(), "<b>x</b>");
}

}  // namespace
