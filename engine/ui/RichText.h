#pragma once

#include <string>
#include <vector>

#include "engine/ui/Text.h"

namespace engine {

/// A stretch of rich text with one style.
struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool hasColor = false;
    Color color{1, 1, 1, 1};
    float size = 0;    ///< 0: the label's font size
    std::string link;  ///< id of the enclosing <link=...>, empty outside links
};

/// A text label with markup: <b>, <i>, <u>, <s>, <color=#RRGGBB[AA]> or <color=name>,
/// <size=N>, <link=id> (or <link="id">), each closed by its </tag>. A tag it does not know, or
/// an unmatched closing tag, is shown as written. `text` holds the markup; `parsedText()` what
/// is shown.
class RichText : public Graphic {
    ENGINE_REFLECT(RichText, engine::Graphic)
public:
    std::string text;
    int fontSize = 36;  ///< in canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// False shows the markup as plain text.
    bool richText = true;

    /// The text cut into styled runs, in order; empty runs are left out.
    std::vector<TextRun> runs() const;
    /// The text without markup.
    std::string parsedText() const;
    /// The ids of the links, in order of appearance (each once).
    std::vector<std::string> linkIds() const;
    /// The link enclosing the shown character at `index` (of parsedText()), or "".
    std::string FindLinkAtCharacter(size_t index) const;
};

}  // namespace engine
