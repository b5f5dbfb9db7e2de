#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Loads every file under a content folder the way the game would, so that authoring mistakes
/// show before play. Each problem is one error line naming the file, the JSON path and what is
/// wrong.
class ContentValidator {
public:
    /// How files under a folder prefix ("Animations/", "Settings/Physics") are checked; the path
    /// given is the content path without extension. The longest matching prefix wins.
    using Check = std::function<void(const std::string& path, const std::filesystem::path& file)>;
    static void Register(std::string prefix, Check check);
    /// A check of several files together (a numbered series, references between files), run
    /// once after every file has been checked. Registering the same name again replaces it.
    static void RegisterSetCheck(std::string name, std::function<void()> check);

    /// Checks every file under `root` (which becomes the content root). Answers the number of
    /// errors found.
    static int Validate(const std::filesystem::path& root);
    /// Checks again, in the content root that Validate checked, the files given (content paths
    /// with their extension, "Maps/Map3.json") and then the checks of several files together,
    /// reading every other file as it was loaded then: what one changed file changes, without
    /// loading the whole folder again. Answers the number of errors found.
    static int ValidateChanged(const std::vector<std::string>& files);
};

}  // namespace engine
