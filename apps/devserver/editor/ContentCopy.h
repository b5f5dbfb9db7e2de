#pragma once

#include <string>

namespace devserver {

/// A private copy of a content folder in a new temporary folder (readable by this user only),
/// for the game to check and play a map that is not saved yet; removed with the copy.
class ContentCopy {
public:
    ContentCopy() = default;
    ~ContentCopy();
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    /// Copies `contentDir`; answers "" or what went wrong.
    std::string Make(const std::string& contentDir);
    /// The copy's content folder, and a scratch folder beside it for the game's files.
    const std::string& content() const { return _content; }
    const std::string& scratch() const { return _scratch; }

private:
    std::string _root, _content, _scratch;
};

}  // namespace devserver
