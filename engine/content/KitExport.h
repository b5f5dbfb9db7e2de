#pragma once

#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

/// The level kit as the editing tools see it: every template under Prefabs/ that a map may place
/// (those no other template or scene uses, nor anything as an asset), each with its components and every field they offer,
/// described from the reflected types alone: the value type, the template's value as the default,
/// an enum's members, a record's fields, a reference's target type and a tuning field's range.
///   {"templates": {"Prefabs/Lever": {"object": {"name", "position", "rotation", "scale"},
///                                    "components": [{"type": "Lever", "fields": [field, …]}]}, …},
///    "types": {"PlayerSpawner": {"fields": [field, …]}, …}}
/// where a field is {"name", "type" ("float", "enum", "array", …), "default", and as they apply
/// "members", "element", "record", "fields", "target", "min", "max"}. "types" describes every
/// reflected component type, for components a map adds of its own.
class KitExport {
public:
    /// Reads the templates from the content root (Resources::Root()); `gameTemplates` are those the
    /// game's code loads itself, which no map places either.
    static nlohmann::ordered_json Build(const std::set<std::string>& gameTemplates = {});
};

}  // namespace engine
