/*
 * Checks a map text held in memory by writing it over the map's file, running the content
 * validator with a listener for errors, and undoing the writes before the answer is returned.
 * Errors stages the map, and a scene with a raised map count when the map lies beyond it, through
 * StagedFile objects whose destructors put the folder back. The first call validates the whole
 * root, later ones name just the map's file, so one object stays with one root.
 */
#include "apps/parasol/MapDocumentCheck.h"

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "engine/content/ContentError.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/Resources.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file replaced for one check and put back (or removed, when it was not there) afterwards.
class StagedFile {
public:
    // The initialisers run in the order the fields are declared, so ReadFile sees the path already
    // moved into _file, and the old text is kept before the body overwrites it.
    StagedFile(fs::path file, const std::string& text) : _file(std::move(file)), _original(ReadFile(_file)) {
        WriteFile(_file, text);
    }
    ~StagedFile() {
        std::error_code error;
        if (_original) WriteFile(_file, *_original);
        else fs::remove(_file, error);
    }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

private:
    fs::path _file;
    std::optional<std::string> _original;
};

// The scene's series lengthened to hold map `index`, or nothing when it already does.
std::optional<std::string> LengthenedScene(const std::optional<std::string>& scene, int index) {
    // At most nine digits, with no tenth allowed to follow, keep std::stoll within range; a longer
    // number simply does not match.
    static const std::regex count(R"re("numberMaps"\s*:\s*([0-9]{1,9})(?![0-9]))re");
    std::smatch match;
    // A count of 5 covers maps 0 to 4: index 4 changes nothing, while index 5 raises the count to
    // 6.
    if (!scene || !std::regex_search(*scene, match, count) || std::stoll(match[1].str()) > index) return std::nullopt;
    return std::regex_replace(*scene, count, "\"numberMaps\": " + std::to_string(index + 1),
                              std::regex_constants::format_first_only);
}

}  // namespace

nlohmann::json MapDocumentCheck::Errors(int index, const std::string& documentText) {
    const std::string mapPath = "Maps/Map" + std::to_string(index), mapFile = mapPath + ".json";
    nlohmann::json errors = nlohmann::json::array();
    engine::ContentErrorCapture capture([&](const std::string& file, const std::string& path, const std::string& problem) {
        if (file == mapFile) errors.push_back({{"path", path}, {"message", problem}});
    });
    {
        // The inner block ends before Forget below, so both files are restored by the time the
        // map's staged content is dropped.
        StagedFile map(_root / mapFile, documentText);
        std::optional<StagedFile> scene;
        if (auto lengthened = LengthenedScene(ReadFile(_root / "Scenes/Game.json"), index))
            scene.emplace(_root / "Scenes/Game.json", *lengthened);
        if (_loaded) engine::ContentValidator::ValidateChanged({mapFile});
        else engine::ContentValidator::Validate(_root);
        _loaded = true;
    }
    engine::Resources::Forget(mapPath);  // the file is as it was again
    return errors;
}
