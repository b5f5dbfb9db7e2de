#include "game/level/MapSeriesCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "game/flow/Map.h"
#include "game/flow/PlayerSpawner.h"
#include "game/flow/ResourcesManager.h"
#include "game/level/Door.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The defaults are taken from a freshly built ResourcesManager, so a field left out of the scene's
// JSON keeps the component's own default here too.
struct SeriesSettings {
    std::string jsonPath;  // of the ResourcesManager component in its scene
    int numberMaps = ResourcesManager().numberMaps;
    int ignoreFirstMapRandom = ResourcesManager().ignoreFirstMapRandom;
};

// The scene file's ResourcesManager, read as JSON: the scene itself was checked already, and
// reading it as objects again would report its mistakes twice.
bool FindSeriesSettings(const Json& object, const std::string& path, SeriesSettings& found) {
    // The search goes depth first, an object's own components before its children, and the first
    // ResourcesManager met ends it.
    if (!object.is_object()) return false;
    if (object.contains("components") && object["components"].is_array()) {
        const Json& components = object["components"];
        for (size_t i = 0; i < components.size(); ++i) {
            const Json& component = components[i];
            if (!component.is_object() || component.value("type", "") != "ResourcesManager") continue;
            // The path leads to the component inside the JSON, for example
            // /objects/2/children/0/components/1; CheckScene appends the field's name to it.
            found.jsonPath = path + "/components/" + std::to_string(i);
            // A number no int holds is the field's own error: then there is no series to check.
            if (component.contains("numberMaps") && !engine::JsonToInt(component["numberMaps"], found.numberMaps))
                found.numberMaps = -1;
            if (component.contains("ignoreFirstMapRandom"))
                (void)engine::JsonToInt(component["ignoreFirstMapRandom"], found.ignoreFirstMapRandom);
            return true;
        }
    }
    if (object.contains("children") && object["children"].is_array()) {
        const Json& children = object["children"];
        for (size_t i = 0; i < children.size(); ++i)
            if (FindSeriesSettings(children[i], path + "/children/" + std::to_string(i), found)) return true;
    }
    return false;
}

// The JSON path of an object of a map ("/children/3"), so an error can be shown on its piece.
std::string ObjectJsonPath(const engine::GameObject& object) {
    std::string path;
    for (const engine::GameObject* step = &object; step->parent(); step = step->parent()) {
        const auto& siblings = step->parent()->children();
        size_t index = 0;
        while (index < siblings.size() && siblings[index].get() != step) ++index;
        path = "/children/" + std::to_string(index) + path;
    }
    return path;
}

// Template objects keep only their own active flag, so activity is read down the chain.
void CollectActive(const engine::GameObject& object, std::vector<PlayerSpawner*>& spawners) {
    // An inactive object cuts off its whole subtree: a spawner below it is not collected even when
    // its own flag is on.
    if (!object.activeSelf()) return;
    for (PlayerSpawner* spawner : object.GetComponents<PlayerSpawner>()) spawners.push_back(spawner);
    for (const auto& child : object.children()) CollectActive(*child, spawners);
}

int CheckMap(const std::string& path, const std::string& scene, int numberMaps) {
    const std::string file = path + ".json";
    std::shared_ptr<engine::Template> map = engine::Resources::Load<engine::Template>(path);
    if (!map) {
        // A broken file has been reported when it was read; only a missing one is news here.
        if (fs::exists(engine::Resources::Root() / file)) return 0;
        engine::ContentError(file, "", "missing: " + scene + " plays " + std::to_string(numberMaps) +
                                           " maps, Map0 to Map" + std::to_string(numberMaps - 1));
        return 1;
    }
    int errors = 0;
    engine::GameObject& root = map->root();
    if (!root.GetComponent<Map>()) {
        engine::ContentError(file, "/components", "the root object has no Map");
        ++errors;
    }
    std::vector<PlayerSpawner*> spawners;
    CollectActive(root, spawners);
    if (spawners.empty()) {
        engine::ContentError(file, "", "no active PlayerSpawner: the level would have no player");
        ++errors;
    } else if (!spawners.front()->playerPrefab) {
        engine::ContentError(file, "", "the PlayerSpawner on \"" + spawners.front()->gameObject().name() +
                                           "\" has no playerPrefab");
        ++errors;
    }
    // Inputs that name something other than an input were reported when the file was read.
    for (Door* door : root.GetComponentsInChildren<Door>(true)) {
        if (!door->inputsMechanismArray.empty()) continue;
        engine::ContentError(file, ObjectJsonPath(door->gameObject()), "the door \"" + door->gameObject().name() +
                                           "\" has no inputsMechanismArray: it would never open");
        ++errors;
    }
    return errors;
}

int CheckScene(const std::string& scenePath, const fs::path& sceneFile) {
    std::ifstream in(sceneFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Json scene;
    engine::JsonProblem unreadable;  // reported when the scene was read
    if (!engine::ParseBoundedJson(text.str(), scene, unreadable) || !scene.contains("objects") ||
        !scene["objects"].is_array())
        return 0;
    SeriesSettings series;
    bool found = false;
    const Json& objects = scene["objects"];
    // Stops at the first hit, so `series` holds the settings of one component.
    for (size_t i = 0; i < objects.size() && !found; ++i)
        found = FindSeriesSettings(objects[i], "/objects/" + std::to_string(i), series);
    if (!found) return 0;
    const std::string sceneName = scenePath + ".json";
    // Negative numbers are the fields' own errors, reported when the scene was read.
    if (series.numberMaps < 0) return 0;
    // Zero needs its own error, because the loop over the maps would then check nothing and stay
    // silent.
    if (series.numberMaps == 0) {
        engine::ContentError(sceneName, series.jsonPath + "/numberMaps", "must be at least 1");
        return 1;
    }
    int errors = 0;
    // With 5 maps the last valid value is 4; a value of 5 would start the random draws past Map4.
    if (series.ignoreFirstMapRandom >= series.numberMaps) {
        engine::ContentError(sceneName, series.jsonPath + "/ignoreFirstMapRandom",
                             "must be from 0 to numberMaps - 1 (" + std::to_string(series.numberMaps - 1) + ")");
        ++errors;
    }
    // Numbering starts at 0: with numberMaps 3 this checks Map0, Map1 and Map2, and a failure in
    // one does not stop the others.
    for (int i = 0; i < series.numberMaps; ++i)
        errors += CheckMap(ResourcesManager::PATH_MAP + "Map" + std::to_string(i), sceneName, series.numberMaps);
    return errors;
}

}  // namespace

void MapSeriesCheck::Register() {
    // Run's count is dropped here, since each problem has already gone to ContentError on its own.
    engine::ContentValidator::RegisterSetCheck("map series", [] { Run(); });
}

int MapSeriesCheck::Run() {
    const fs::path scenes = engine::Resources::Root() / "Scenes";
    // With an error code passed in, a missing folder makes is_directory answer false instead of
    // throwing, so content without a Scenes folder gives 0 errors.
    std::error_code error;
    if (!fs::is_directory(scenes, error)) return 0;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(scenes, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps the errors in the same order from
    // run to run.
    std::sort(files.begin(), files.end());
    int errors = 0;
    // The stem drops the extension, so Scenes/A.json is passed as "Scenes/A", and CheckScene puts
    // .json back for its messages.
    for (const fs::path& file : files) errors += CheckScene("Scenes/" + file.stem().string(), file);
    return errors;
}
