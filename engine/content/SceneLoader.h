#pragma once

#include <string>

namespace engine {

class World;

/// Loads a scene file ("Scenes/Game": {"objects": [object, …]}) into a World. References may
/// name any object of the scene by its path from a root ("Canvas/HomeMenu/bPlay"). All roots are
/// in the World before the first Awake; then each is activated in file order. Answers false
/// when the file is missing or not a scene.
bool LoadScene(World& world, const std::string& path);

}  // namespace engine
