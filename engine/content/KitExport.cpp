/*
 * Turns reflected component types and loaded templates into one ordered JSON document for editing
 * tools. Build first gathers the templates that belong to the game itself, then describes the
 * remaining ones under Prefabs/, and last describes each component type from a newly created
 * instance. Two recursions do the work: DescribeType and DescribeFields give the shape of a field,
 * while ValueJson and RecordJson give its current value, which becomes the default. Nothing here
 * writes to the templates; the const casts exist because the reflection accessors take mutable
 * pointers.
 */
#include "engine/content/KitExport.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/content/ContentJson.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

using KitJson = nlohmann::ordered_json;

// These words are the "type" of a field in the exported document, so renaming one changes the
// format its readers rely on.
const char* KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Bool: return "bool";
        case ValueKind::Int: return "int";
        case ValueKind::Float: return "float";
        case ValueKind::String: return "string";
        case ValueKind::Vector2: return "vector2";
        case ValueKind::Vector3: return "vector3";
        case ValueKind::Vector4: return "vector4";
        case ValueKind::Color: return "color";
        case ValueKind::Rotation: return "rotation";
        case ValueKind::Enum: return "enum";
        case ValueKind::Array: return "array";
        case ValueKind::Record: return "record";
        case ValueKind::ObjectRef: return "reference";
        case ValueKind::AssetRef: return "asset";
    }
    return "unknown";
}

// A float as the shortest decimal that reads back as it, so 0.3f is written 0.3.
KitJson Number(float value) {
    // JSON has no infinity or NaN, so such a value is written as null.
    if (!std::isfinite(value)) return nullptr;
    if (value == 0) return 0.0;  // no "-0" in a form
    char text[32];
    // Nine significant digits always identify a float, so the loop ends with a text that reads
    // back exactly. 0.5 stops at one digit, while a third needs eight: 0.33333334.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    // Read back as a double on purpose: widening the float itself would print 0.3f as
    // 0.30000001192092896.
    return std::strtod(text, nullptr);
}

KitJson Floats(const float* values, int count) {
    KitJson list = KitJson::array();
    for (int i = 0; i < count; ++i) list.push_back(Number(values[i]));
    return list;
}

std::string HexColor(const Color& color) {
    auto channel = [](float value) { return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
    return text;
}

// The path of names from a template's root down to an object ("" for the root itself).
std::string PathInTemplate(const GameObject& object) {
    // Climbs from the object and puts each name in front: B inside A gives "B", then "A/B". The
    // topmost object has no parent and adds nothing, which is the form that reading a "ref"
    // resolves.
    std::string path;
    for (const GameObject* step = &object; step && step->parent(); step = step->parent())
        path = step->name() + (path.empty() ? "" : "/" + path);
    return path;
}

KitJson ValueJson(const ValueType& type, const void* value);

// Fields keep the order AllFields gives them, since the JSON type used here preserves insertion
// order.
KitJson RecordJson(const TypeInfo& record, const void* instance) {
    KitJson object = KitJson::object();
    for (const FieldInfo* field : record.AllFields())
        object[field->name] = ValueJson(*field->type, field->address(const_cast<void*>(instance)));
    return object;
}

// The kind decides what `value` is cast to, so `type` must be the very type the address was taken
// with. Arrays and records recurse back into this function.
KitJson ValueJson(const ValueType& type, const void* value) {
    switch (type.kind) {
        case ValueKind::Bool: return *static_cast<const bool*>(value);
        case ValueKind::Int: return *static_cast<const int*>(value);
        case ValueKind::Float: return Number(*static_cast<const float*>(value));
        case ValueKind::String: return *static_cast<const std::string*>(value);
        case ValueKind::Vector2: return Floats(&(*static_cast<const Vector2*>(value))[0], 2);
        case ValueKind::Vector3: return Floats(&(*static_cast<const Vector3*>(value))[0], 3);
        case ValueKind::Vector4: return Floats(&(*static_cast<const Vector4*>(value))[0], 4);
        case ValueKind::Color: {
            const Color& color = *static_cast<const Color*>(value);
            // An opaque color becomes a hex string, any other a list of four numbers, so a reader
            // has to accept both forms.
            if (color.a == 1) return HexColor(color);
            float channels[4] = {color.r, color.g, color.b, color.a};
            return Floats(channels, 4);
        }
        case ValueKind::Rotation: {
            Vector3 euler = math::EulerAngles(*static_cast<const Quaternion*>(value));
            return Floats(&euler[0], 3);
        }
        case ValueKind::Enum: {
            int number = type.getInt(value);
            // A number without a member name is written as the number itself, so the value is not
            // lost.
            const std::string* name = type.enumInfo ? type.enumInfo->NameOf(number) : nullptr;
            return name ? KitJson(*name) : KitJson(number);
        }
        case ValueKind::Array: {
            KitJson list = KitJson::array();
            void* array = const_cast<void*>(value);
            // An array type without an element accessor gives an empty list.
            for (size_t i = 0; i < type.size(array) && type.at; ++i) list.push_back(ValueJson(*type.element, type.at(array, i)));
            return list;
        }
        case ValueKind::Record: return RecordJson(*type.record(), value);
        case ValueKind::ObjectRef: {
            Object* target = type.getRef(value);
            if (!target) return nullptr;
            const GameObject* object = dynamic_cast<const GameObject*>(target);
            // A reference to a component is written as the path of the object that carries it; the
            // declared component type appears separately, as the field's "target".
            if (const Component* component = dynamic_cast<const Component*>(target)) object = &component->gameObject();
            return object ? KitJson{{"ref", PathInTemplate(*object)}} : KitJson(nullptr);
        }
        case ValueKind::AssetRef: {
            std::shared_ptr<void> asset = type.getAsset(value);
            if (!asset) return nullptr;
            if (type.assetType == typeid(Template)) return KitJson{{"asset", static_cast<const Template*>(asset.get())->path()}};
            return KitJson{{"asset", true}};  // loaded, but its kind keeps no path
        }
    }
    return nullptr;
}

KitJson DescribeType(const ValueType& type);

// Describes the fields of `info`, taking defaults from `instance`, which must be an instance of
// that same type; with null the defaults are left out.
KitJson DescribeFields(const TypeInfo& info, const void* instance) {
    KitJson fields = KitJson::array();
    for (const FieldInfo* field : info.AllFields()) {
        KitJson described = DescribeType(*field->type);
        described.erase("default");
        KitJson entry = {{"name", field->name}};
        entry.update(described);
        if (instance) entry["default"] = ValueJson(*field->type, field->address(const_cast<void*>(instance)));
        // Bounds appear only when the field has them: a range made by AbovePositive gives "min" 0
        // with "minExclusive" true and no "max".
        if (field->range && field->range->min) entry["min"] = *field->range->min;
        if (field->range && field->range->minExclusive) entry["minExclusive"] = true;
        if (field->range && field->range->max) entry["max"] = *field->range->max;
        fields.push_back(std::move(entry));
    }
    return fields;
}

// A value type as the forms need it; records and array elements carry their own defaults.
KitJson DescribeType(const ValueType& type) {
    KitJson described = {{"type", KindName(type.kind)}};
    if (type.kind == ValueKind::Enum && type.enumInfo) {
        described["enum"] = type.enumInfo->name;
        KitJson members = KitJson::array();
        for (const auto& [name, number] : type.enumInfo->members) members.push_back(name);
        described["members"] = members;
        if (type.enumInfo->flags) described["flags"] = true;
    } else if (type.kind == ValueKind::Array) {
        described["element"] = DescribeType(*type.element);
    } else if (type.kind == ValueKind::Record) {
        const TypeInfo& record = *type.record();
        // A newly created record supplies the defaults of its fields. It has to stay alive until
        // DescribeFields has read them.
        std::shared_ptr<void> fresh = record.CreateRecord();
        described["record"] = record.name();
        described["fields"] = DescribeFields(record, fresh.get());
    } else if (type.kind == ValueKind::ObjectRef) {
        const TypeInfo* target = type.refTarget ? type.refTarget() : nullptr;
        // A reference type that names no target type is described as pointing at a GameObject.
        described["target"] = target ? target->name() : "GameObject";
    }
    return described;
}

// Answers null for a component whose type is not registered; Build leaves those out of the list.
KitJson ComponentJson(Component& component) {
    const TypeInfo* info = TypeRegistry::Of(component);
    if (!info) return nullptr;
    return {{"type", info->name()}, {"fields", DescribeFields(*info, info->AsInstance(component))}};
}

KitJson ObjectJson(const GameObject& root) {
    const Transform& pose = root.transform();
    // The pose is the root's local one, with its rotation turned from a quaternion into Euler
    // angles.
    Vector3 euler = math::EulerAngles(pose.localRotation());
    return {{"name", root.name()},
            {"position", Floats(&pose.localPosition()[0], 3)},
            {"rotation", Floats(&euler[0], 3)},
            {"scale", Floats(&pose.localScale()[0], 3)}};
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every template a JSON value names: as a "prefab" to build on, and unless `prefabsOnly` as an
// "asset" (what a spawner or a shooter creates).
void CollectUses(const nlohmann::json& value, bool prefabsOnly, std::set<std::string>& uses) {
    if (value.is_object()) {
        // The first letter tells the two keys apart: with `prefabsOnly` set, only "prefab" passes.
        // Values that are not strings are ignored here, but the recursion below still looks inside
        // them.
        for (const char* key : {"prefab", "asset"})
            if ((!prefabsOnly || key[0] == 'p') && value.contains(key) && value[key].is_string())
                uses.insert(value[key].get<std::string>());
        for (const auto& member : value) CollectUses(member, prefabsOnly, uses);
    } else if (value.is_array()) {
        for (const auto& element : value) CollectUses(element, prefabsOnly, uses);
    }
}

// Templates that content other than the maps builds on, and those created as assets (the player,
// bullets) are parts of the game, not of the kit.
std::set<std::string> PartsOfTheGame() {
    std::set<std::string> uses;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(Resources::Root(), error); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        std::string relative = fs::relative(it->path(), Resources::Root()).generic_string();
        // Being placed by a map does not make a template part of the game, so the prefabs a map
        // names are taken out again. A map with prefab "Prefabs/Lever" and asset "Prefabs/Bullet"
        // adds only the bullet.
        bool map = relative.rfind("Maps/", 0) == 0;
        nlohmann::json json;
        JsonProblem problem;
        // A file that does not parse contributes no uses and is not reported from here.
        if (ParseBoundedJson(ReadText(it->path()), json, problem)) {
            std::set<std::string> named;
            CollectUses(json, false, named);
            if (map) {
                std::set<std::string> placed;
                CollectUses(json, true, placed);
                for (const std::string& path : placed) named.erase(path);
            }
            // Cuts the five characters of ".json", so "Prefabs/Lever.json" is compared as
            // "Prefabs/Lever", the form in which content names templates.
            named.erase(relative.substr(0, relative.size() - 5));  // a template naming itself
            uses.insert(named.begin(), named.end());
        }
    }
    return uses;
}

}  // namespace

nlohmann::ordered_json KitExport::Build(const std::set<std::string>& gameTemplates) {
    KitJson templates = KitJson::object();
    std::set<std::string> used = PartsOfTheGame();
    used.insert(gameTemplates.begin(), gameTemplates.end());
    for (const std::string& path : Resources::List<Template>("Prefabs")) {
        if (used.count(path)) continue;
        std::shared_ptr<Template> loaded = Resources::Load<Template>(path);
        if (!loaded) {
            // A template that fails to load keeps its entry, marked as missing, so tools can tell
            // it from one that was left out as part of the game.
            templates[path] = {{"missing", true}};
            continue;
        }
        KitJson components = KitJson::array();
        // Only components on the template's root are described; those on its children do not
        // appear.
        for (const auto& component : loaded->root().components())
            if (KitJson described = ComponentJson(*component); !described.is_null()) components.push_back(described);
        templates[path] = {{"object", ObjectJson(loaded->root())}, {"components", components}};
    }
    KitJson types = KitJson::object();
    for (const TypeInfo* info : TypeRegistry::All()) {
        if (!info->isComponent()) continue;
        // Defaults under "types" come from a new component, whereas those under "templates" come
        // from the loaded template, so the same field can differ between the two.
        std::unique_ptr<Component> fresh = info->CreateComponent();
        if (!fresh) continue;
        types[info->name()] = {{"fields", DescribeFields(*info, info->AsInstance(*fresh))}};
    }
    return {{"templates", templates}, {"types", types}};
}

}  // namespace engine
