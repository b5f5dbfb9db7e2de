/*
 * Reads the project's physics settings from JSON and keeps one shared copy in a slot. Project()
 * fills the slot on first use, Reload() empties it and LoadProject() fills it afresh, so a
 * reference from Project() is valid only until one of the latter two runs. Parse starts from
 * default settings and overwrites what it can read; problems are reported through ContentError and
 * leave the defaults for the part concerned.
 */
#include "engine/physics/PhysicsSettings.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/content/Resources.h"

namespace engine {
namespace {

using json = nlohmann::json;

// A static inside a function is built on first use, so the slot is ready even for a caller that
// runs during static initialization.
std::unique_ptr<PhysicsSettings>& ProjectSlot() {
    static std::unique_ptr<PhysicsSettings> settings;
    return settings;
}

// The content root the application chose; before it has chosen, where it would look.
std::filesystem::path SettingsFile() {
    std::string name = std::string(PhysicsSettings::kPath) + ".json";
    std::filesystem::path chosen = Resources::Root() / name;
    std::error_code error;
    // The error_code overload keeps a failed file check from throwing; it then counts as not
    // found.
    if (!Resources::Root().empty() && std::filesystem::exists(chosen, error)) return chosen;
    return Resources::FindRoot("", "") / name;
}

// Names are stored by position, so the index in the array is the layer number. Entries past the
// limit are reported once and left out, and an entry that is not a string keeps that layer's
// default name.
void ReadLayers(const json& value, PhysicsSettings& settings, const std::string& file) {
    if (!value.is_array()) return ContentError(file, "/layers", "expected an array of layer names");
    if (value.size() > PhysicsSettings::kLayerCount)
        ContentError(file, "/layers", "at most 32 layers, got " + std::to_string(value.size()));
    for (size_t i = 0; i < value.size() && i < PhysicsSettings::kLayerCount; ++i) {
        if (value[i].is_string()) settings.layerNames[i] = value[i].get<std::string>();
        else ContentError(file, "/layers/" + std::to_string(i), "expected a layer name");
    }
}

// A bad entry is reported and skipped while the rest still apply. The names are looked up in
// settings, so its layers must be read by then.
void ReadIgnored(const json& value, PhysicsSettings& settings, const std::string& file) {
    if (!value.is_array()) return ContentError(file, "/ignoredCollisions", "expected an array of layer pairs");
    for (size_t i = 0; i < value.size(); ++i) {
        std::string path = "/ignoredCollisions/" + std::to_string(i);
        const json& pair = value[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            ContentError(file, path, "expected two layer names");
            continue;
        }
        int a = settings.FindLayer(pair[0].get<std::string>());
        int b = settings.FindLayer(pair[1].get<std::string>());
        if (a < 0 || b < 0) {
            // When both names are unknown, only the first is reported.
            ContentError(file, path, "unknown layer \"" + pair[a < 0 ? 0 : 1].get<std::string>() + "\"");
            continue;
        }
        settings.SetLayersMeet(a, b, false);
    }
}

void ReadGravity(const json& value, PhysicsSettings& settings, const std::string& file) {
    if (!value.is_array() || value.size() != 3) return ContentError(file, "/gravity", "expected three numbers");
    // Filled apart from the settings, so a bad third number does not leave gravity half changed.
    Vector3 gravity;
    for (size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number()) return ContentError(file, "/gravity", "expected three numbers");
        if (!JsonToFloat(value[i], gravity[static_cast<int>(i)]))
            return ContentError(file, "/gravity/" + std::to_string(i), value[i].dump() + " is out of range of a float");
    }
    settings.gravity = gravity;
}

}  // namespace

// An empty name finds nothing; otherwise it would match the first unnamed layer. If two layers
// share a name, the lower number wins.
int PhysicsSettings::FindLayer(const std::string& name) const {
    for (int i = 0; i < kLayerCount; ++i)
        if (!name.empty() && layerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

// Keeps the matrix symmetric by changing both rows. For layers 3 and 5, bit 5 (32) changes in row
// 3 and bit 3 (8) in row 5. Layers out of range are ignored, which also keeps the shifts valid.
void PhysicsSettings::SetLayersMeet(int a, int b, bool meet) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    uint32_t bitA = 1u << a, bitB = 1u << b;
    if (meet) {
        collisionMatrix[a] |= bitB;
        collisionMatrix[b] |= bitA;
    } else {
        collisionMatrix[a] &= ~bitB;
        collisionMatrix[b] &= ~bitA;
    }
}

PhysicsSettings PhysicsSettings::Parse(const std::string& text, const std::string& file) {
    PhysicsSettings settings;
    json root;
    if (!ParseContentJson(text, file, root)) return settings;
    if (!root.is_object()) {
        ContentError(file, "", "not a JSON object");
        return settings;
    }
    // Layers first: the ignored pairs name them.
    if (root.contains("layers")) ReadLayers(root["layers"], settings, file);
    for (auto& [key, value] : root.items()) {
        if (key == "layers") continue;
        if (key == "ignoredCollisions") {
            ReadIgnored(value, settings, file);
        } else if (key == "gravity") {
            ReadGravity(value, settings, file);
        } else if (key == "queriesHitTriggers") {
            if (value.is_boolean()) settings.queriesHitTriggers = value.get<bool>();
            else ContentError(file, "/queriesHitTriggers", "expected true or false");
        } else {
            ContentError(file, "/" + key, "unknown field");
        }
    }
    return settings;
}

// Reads the file at most once until the slot is emptied. A file that cannot be opened gives the
// defaults without a report, and these are kept too, so a file added later is not noticed before
// Reload or LoadProject.
const PhysicsSettings& PhysicsSettings::Project() {
    auto& slot = ProjectSlot();
    if (!slot) {
        std::filesystem::path path = SettingsFile();
        std::ifstream in(path);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            slot = std::make_unique<PhysicsSettings>(Parse(text.str(), std::string(kPath) + ".json"));
        } else {
            slot = std::make_unique<PhysicsSettings>();
        }
    }
    return *slot;
}

// Reads nothing itself; the next Project() call does.
void PhysicsSettings::Reload() { ProjectSlot().reset(); }

namespace {
// Leaves text untouched when the file cannot be opened. Binary mode keeps the bytes as they are,
// without line-ending conversion.
bool ReadText(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}
}  // namespace

// Unlike Project(), this reads at once, looks only under Resources::Root() and reports a missing
// file. The slot is replaced in either case.
void PhysicsSettings::LoadProject() {
    std::string name = std::string(kPath) + ".json";
    std::string text;
    auto& slot = ProjectSlot();
    if (!ReadText(Resources::Root() / name, text)) {
        ContentError(name, "", "missing: physics runs with the default layers and no ignored pairs");
        slot = std::make_unique<PhysicsSettings>();
        return;
    }
    slot = std::make_unique<PhysicsSettings>(Parse(text, name));
}

// Parses only for the errors that reports; the result is dropped and the shared settings stay as
// they were.
void PhysicsSettings::CheckFile(const std::string& path, const std::filesystem::path& file) {
    std::string text;
    if (!ReadText(file, text)) return ContentError(path + ".json", "", "cannot be read");
    (void)Parse(text, path + ".json");
}

}  // namespace engine
