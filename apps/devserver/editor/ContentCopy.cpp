/*
 * Make builds the temporary folder with the copy and an empty scratch folder; the destructor
 * removes it all.
 */
#include "apps/devserver/editor/ContentCopy.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace devserver {

ContentCopy::~ContentCopy() {
    std::error_code error;
    // The error code keeps a failed removal from throwing out of the destructor.
    if (!_root.empty()) fs::remove_all(_root, error);
}

std::string ContentCopy::Make(const std::string& contentDir) {
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "parasol-editor-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) return "cannot make a temporary folder in " + fs::path(pattern).parent_path().string();
    // Set before copying, so a copy that fails halfway is still removed. Make is for one call per
    // object: a second would forget the first folder.
    _root = name.data();
    _content = _root + "/content";
    _scratch = _root + "/run";
    fs::copy(contentDir, _content, fs::copy_options::recursive, error);
    if (error) return "cannot copy the content folder " + contentDir + ": " + error.message();
    fs::create_directory(_scratch, error);
    if (error) return "cannot make " + _scratch + ": " + error.message();
    return "";
}

}  // namespace devserver
