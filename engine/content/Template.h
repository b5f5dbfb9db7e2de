#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {

/// An authored object tree loaded from JSON ("Prefabs/Bullet"), kept outside any World. Its
/// objects never run a lifecycle; Instantiate copies them into the scene.
///
/// A file holds one object: {"name", "tag", "layer", "active", "position", "rotation" (Euler
/// degrees), "scale", "components": [{"type": "Name", "enabled": bool, field: value, …}],
/// "children": [object, …]}. A child may be {"prefab": "Prefabs/X", …overrides} (name, tag,
/// layer, active, pose, components whose type matches one of the template's get their fields
/// overridden, others are added, children are appended).
class Template {
public:
    Template(std::string path, std::unique_ptr<GameObject> root) : _path(std::move(path)), _root(std::move(root)) {}

    const std::string& path() const { return _path; }
    GameObject& root() const { return *_root; }

private:
    std::string _path;
    std::unique_ptr<GameObject> _root;
};

}  // namespace engine
