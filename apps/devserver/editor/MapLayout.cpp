/*
 * Builds the text by string concatenation: Map and Replay lay out the outer lines and hand each
 * value to Compact, which recurses through arrays and objects down to the scalars. Members come
 * out in the order ordered_json holds them, and both Map and Replay end their text with a newline.
 */
#include "apps/devserver/editor/MapLayout.h"

namespace devserver {

using nlohmann::ordered_json;

std::string MapLayout::Compact(const ordered_json& value) {
    if (value.is_array()) {
        std::string text = "[";
        for (size_t i = 0; i < value.size(); ++i) text += (i ? ", " : "") + Compact(value[i]);
        return text + "]";
    }
    if (value.is_object()) {
        std::string text = "{";
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            text += (first ? "" : ", ") + ordered_json(key).dump() + ": " + Compact(member);
            first = false;
        }
        return text + "}";
    }
    // Only scalars get here. The replace handler writes U+FFFD for invalid UTF-8 in a string
    // value, where the default handler would throw.
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string MapLayout::Map(const ordered_json& map) {
    if (!map.is_object()) return Compact(map) + "\n";
    std::string text = "{\n";
    size_t index = 0;
    for (const auto& [key, member] : map.items()) {
        // The last member gets no comma: of two, the first makes index 1 (1 < 2, so a comma), the
        // second makes it 2.
        std::string end = ++index < map.size() ? ",\n" : "\n";
        // An empty or non-array "children" takes the else branch and stays on one line.
        if (key == "children" && member.is_array() && !member.empty()) {
            text += "  \"children\": [\n";
            for (size_t i = 0; i < member.size(); ++i) text += "    " + Compact(member[i]) + (i + 1 < member.size() ? ",\n" : "\n");
            text += "  ]" + end;
        } else {
            text += "  " + ordered_json(key).dump() + ": " + Compact(member) + end;
        }
    }
    return text + "}\n";
}

std::string MapLayout::Replay(const ordered_json& replay) {
    if (!replay.is_array() || replay.empty()) return Compact(replay) + "\n";
    std::string text = "[\n";
    for (size_t i = 0; i < replay.size(); ++i) text += "  " + Compact(replay[i]) + (i + 1 < replay.size() ? ",\n" : "\n");
    return text + "]\n";
}

}  // namespace devserver
