#pragma once

#include <string>

namespace engine {

/// The text of a content file (.txt or .json), as authored.
class TextAsset {
public:
    explicit TextAsset(std::string text) : _text(std::move(text)) {}
    const std::string& text() const { return _text; }

private:
    std::string _text;
};

}  // namespace engine
