#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

/// The content checks of --validate-content on a map document as the level editor holds it: the
/// document stands in for Maps/MapN in the content folder (a new map lengthens the scene's series),
/// every file is checked as the game loads it, and the folder is put back as it was. The answer is
/// the map's own errors, each {"path", "message"}, as the backend's check gives them.
class MapDocumentCheck {
public:
    static nlohmann::json Errors(const std::filesystem::path& root, int index, const std::string& documentText);
};
