/*
 * Splits marked-up text into runs of uniform style. runs() scans the text once, keeping a stack of
 * open styles and a buffer of characters not yet emitted; each accepted tag first flushes the
 * buffer under the old style, then changes the stack. Anything that is not a valid tag stays in
 * the text as written. The plain text and link queries are built on runs() and parse again on
 * every call.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

void RichText::Reflect(TypeBuilder<RichText>& type) {
    type.Field("text", &RichText::text)
        .Field("fontSize", &RichText::fontSize)
        .Field("alignment", &RichText::alignment)
        .Field("richText", &RichText::richText);
}
namespace {

struct Style {
    std::string tag;  // the tag that opened this style
    TextRun run;
};

// Accepts #RRGGBB or #RRGGBBAA, with alpha 1 when left out: #FF8000 gives red 1, green 128/255 and
// blue 0. The output is written only on success.
bool ParseHexColor(const std::string& value, Color& color) {
    if (value.size() != 7 && value.size() != 9) return false;
    if (value[0] != '#') return false;
    auto channel = [&](size_t at, float& out) {
        char digits[3] = {value[at], value[at + 1], 0};
        char* end = nullptr;
        long number = std::strtol(digits, &end, 16);
        // strtol stops at the first character it cannot use, so both must have been consumed for
        // the pair to count.
        if (end != digits + 2) return false;
        out = static_cast<float>(number) / 255.0f;
        return true;
    };
    Color parsed{1, 1, 1, 1};
    if (!channel(1, parsed.r) || !channel(3, parsed.g) || !channel(5, parsed.b)) return false;
    if (value.size() == 9 && !channel(7, parsed.a)) return false;
    color = parsed;
    return true;
}

bool ParseColor(std::string value, Color& color) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    static const std::pair<const char*, Color> kNamed[] = {
        {"black", {0, 0, 0, 1}}, {"white", {1, 1, 1, 1}}, {"red", {1, 0, 0, 1}},   {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},  {"yellow", {1, 1, 0, 1}}, {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}},
    };
    // Names must match exactly, in lower case; other values are tried as hex.
    for (const auto& [name, named] : kNamed)
        if (value == name) {
            color = named;
            return true;
        }
    return ParseHexColor(value, color);
}

// Strips one pair of matching quotes, single or double; a lone or mismatched quote is kept.
std::string Unquote(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Applies an opening tag to a copy of the current style; false when the tag is not markup.
bool Open(const std::string& name, const std::string& value, bool hasValue, TextRun& run) {
    // The flag tags take no value, so "b=1" is not markup. Each assignment below also yields the
    // true that is returned.
    if (!hasValue) {
        if (name == "b") return run.bold = true;
        if (name == "i") return run.italic = true;
        if (name == "u") return run.underline = true;
        if (name == "s") return run.strikethrough = true;
        return false;
    }
    // A bad colour makes the whole tag invalid; the caller then drops its copy of the run, so the
    // failed parse leaves no trace in the style.
    if (name == "color") return run.hasColor = ParseColor(value, run.color);
    if (name == "size") {
        char* end = nullptr;
        std::string number = Unquote(value);
        // The end pointer must reach the end of the string, so "12px" is refused rather than read
        // as 12.
        float size = std::strtof(number.c_str(), &end);
        // "nan", "inf" and numbers past a float are no size either.
        if (number.empty() || end != number.c_str() + number.size() || !(size > 0) || !std::isfinite(size)) return false;
        run.size = size;
        return true;
    }
    if (name == "link") {
        run.link = Unquote(value);
        return true;
    }
    return false;
}

}  // namespace

std::vector<TextRun> RichText::runs() const {
    std::vector<TextRun> result;
    if (!richText) {
        if (!text.empty()) {
            TextRun run;
            run.text = text;
            result.push_back(std::move(run));
        }
        return result;
    }
    // The first entry is the unstyled base. It is never closed, so back() is always valid.
    std::vector<Style> stack(1);
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        // The style is copied from the top of the stack, so flush has to run before the stack is
        // changed.
        TextRun run = stack.back().run;
        run.text = std::move(pending);
        pending.clear();
        result.push_back(std::move(run));
    };
    size_t i = 0;
    while (i < text.size()) {
        // A '<' with no '>' after it is ordinary text, as in "1 < 2".
        const size_t close = text[i] == '<' ? text.find('>', i + 1) : std::string::npos;
        if (close == std::string::npos) {
            pending += text[i++];
            continue;
        }
        const std::string body = text.substr(i + 1, close - i - 1);
        bool consumed = false;
        if (!body.empty() && body[0] == '/') {
            const std::string name = body.substr(1);
            // Close the innermost style opened by this tag, and those opened inside it.
            auto open = std::find_if(stack.rbegin(), stack.rend() - 1, [&](const Style& s) { return s.tag == name; });
            if (open != stack.rend() - 1) {
                flush();
                // A reverse iterator's base() lies one past its element, hence the prev. In
                // "<b><i>x</b>y" closing b also drops i, so y is plain. A closing tag that matches
                // nothing is shown as text.
                stack.erase(std::prev(open.base()), stack.end());
                consumed = true;
            }
        } else {
            const size_t equals = body.find('=');
            const std::string name = body.substr(0, equals);
            const std::string value = equals == std::string::npos ? std::string() : body.substr(equals + 1);
            // Starts from the current style, so nested tags add to it: i inside b gives bold
            // italic.
            TextRun run = stack.back().run;
            if (!name.empty() && Open(name, value, equals != std::string::npos, run)) {
                flush();
                stack.push_back({name, run});
                consumed = true;
            }
        }
        if (consumed) {
            i = close + 1;
        } else {
            // Only the '<' is taken as text and scanning resumes right after it, so a real tag
            // further on is still found: "<x<b>y" shows "<x" and then a bold y.
            pending += text[i++];
        }
    }
    flush();
    return result;
}

std::string RichText::parsedText() const {
    std::string shown;
    for (const TextRun& run : runs()) shown += run.text;
    return shown;
}

std::vector<std::string> RichText::linkIds() const {
    std::vector<std::string> ids;
    // Ids come in order of first appearance, each once, even when a style change splits a link
    // into several runs.
    for (const TextRun& run : runs())
        if (!run.link.empty() && std::find(ids.begin(), ids.end(), run.link) == ids.end()) ids.push_back(run.link);
    return ids;
}

// The index counts chars of parsedText(), not of the marked-up source. For "ab<link=x>cd</link>"
// index 1 gives an empty string and index 2 gives "x"; an index past the end also gives an empty
// string.
std::string RichText::FindLinkAtCharacter(size_t index) const {
    size_t start = 0;
    for (const TextRun& run : runs()) {
        if (index < start + run.text.size()) return run.link;
        start += run.text.size();
    }
    return "";
}

}  // namespace engine
