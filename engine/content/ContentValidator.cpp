/*
 * Walks a content folder and sends each file to one check: the registered one with the longest
 * matching prefix, else the scene reader for JSON under Scenes/, else a general JSON check. Checks
 * report through the shared content error count, and both entry points answer how far it rose
 * during their run. Checks of several files together run last, when the single files have been
 * loaded. Validate sets the content root and empties the resource cache, so it has to come before
 * ValidateChanged, which works on that root and cache.
 */
#include "engine/content/ContentValidator.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReader.h"
#include "engine/core/GameObject.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Held inside the function, so the map is constructed on first use and a registration made during
// static initialization finds it ready.
std::map<std::string, ContentValidator::Check>& Checks() {
    static std::map<std::string, ContentValidator::Check> checks;
    return checks;
}

// Gives an empty string when the file cannot be opened.
std::string ReadContentFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::function<void()>>& SetChecks() {
    static std::map<std::string, std::function<void()>> checks;
    return checks;
}

void CheckScene(const std::string& path, const fs::path& file) {
    // Read the tree without a World: nothing runs.
    GameObject holder("<scene>");
    TemplateReader::ReadScene(path + ".json", ReadContentFile(file), holder);
}

// A JSON file that no module claims: a template when it looks like one, else its syntax only.
// Broken JSON is reported through the template loader as well, which remembers the failure, so
// that the files using it do not report it once more each.
void CheckJson(const std::string& path, const fs::path& file) {
    nlohmann::json json;
    JsonProblem problem;
    bool parsed = ParseBoundedJson(ReadContentFile(file), json, problem);
    bool looksLikeObject = json.is_object() && (json.contains("components") || json.contains("children") ||
                                                json.contains("prefab"));
    if (!parsed || looksLikeObject) (void)Resources::Load<Template>(path);
}

// Null when no prefix matches. For "Settings/Physics", a check under "Settings/Physics" beats one
// under "Settings/", being 16 characters against 9.
const ContentValidator::Check* FindCheck(const std::string& path) {
    const ContentValidator::Check* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, check] : Checks()) {
        // Two matching prefixes of equal length would be the same key, so there are no ties; the
        // >= is what lets an empty prefix match, as a catch-all.
        if (path.rfind(prefix, 0) == 0 && prefix.size() >= bestLength) {
            best = &check;
            bestLength = prefix.size();
        }
    }
    return best;
}

void CheckFile(const fs::path& root, const fs::path& file) {
    fs::path relative = fs::relative(file, root);
    // "Maps/Map3.json" becomes "Maps/Map3", with forward slashes on every platform so that
    // prefixes compare alike.
    std::string path = (relative.parent_path() / relative.stem()).generic_string();
    // A registered check takes its files whatever their extension, scenes included; a file with
    // neither a check nor a .json extension is passed over.
    if (const ContentValidator::Check* check = FindCheck(path)) (*check)(path, file);
    else if (path.rfind("Scenes/", 0) == 0 && file.extension() == ".json") CheckScene(path, file);
    else if (file.extension() == ".json") CheckJson(path, file);
}

void RunSetChecks() {
    for (const auto& [name, check] : SetChecks()) check();
}

}  // namespace

void ContentValidator::Register(std::string prefix, Check check) { Checks()[std::move(prefix)] = std::move(check); }

void ContentValidator::RegisterSetCheck(std::string name, std::function<void()> check) {
    SetChecks()[std::move(name)] = std::move(check);
}

int ContentValidator::Validate(const fs::path& root) {
    Resources::SetRoot(root);
    Resources::Clear();
    int before = ContentErrorCount();
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        ContentError(root.string(), "", "not a content folder");
        return ContentErrorCount() - before;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file()) files.push_back(it->path());
    if (files.empty()) ContentError(root.string(), "", "no content files in this folder");
    // Directory iteration has no fixed order; sorting makes the errors come out the same way on
    // each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) CheckFile(root, file);
    RunSetChecks();
    return ContentErrorCount() - before;
}

int ContentValidator::ValidateChanged(const std::vector<std::string>& files) {
    const fs::path& root = Resources::Root();
    int before = ContentErrorCount();
    for (const std::string& file : files) {
        fs::path relative(file);
        Resources::Forget((relative.parent_path() / relative.stem()).generic_string());
        std::error_code error;
        // A deleted file is only forgotten; the set checks below then run without its old copy.
        if (fs::is_regular_file(root / relative, error)) CheckFile(root, root / relative);
    }
    RunSetChecks();
    return ContentErrorCount() - before;
}

}  // namespace engine
