#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

/// The content checks of --validate-content on a map document as the level editor holds it: the
/// document stands in for Maps/MapN in the content folder (a new map lengthens the scene's series),
/// every file is checked as the game loads it, and the folder is put back as it was. The answer is
/// the map's own errors, each {"path", "message"}, as the backend's check gives them. The first
/// check loads the whole folder; later ones read only the document again and keep the rest as
/// loaded (the folder's other files do not change meanwhile), so an edit is checked within a frame.
class MapDocumentCheck {
public:
    explicit MapDocumentCheck(std::filesystem::path root) : _root(std::move(root)) {}
    nlohmann::json Errors(int index, const std::string& documentText);

private:
    std::filesystem::path _root;
    bool _loaded = false;
};
