/*
 * Reads a scene's JSON into a temporary holder object outside the World, then hands the holder's
 * children over in one step. A file that cannot be opened or is no scene therefore leaves the
 * World as it was.
 */
#include "engine/content/SceneLoader.h"

#include <fstream>
#include <sstream>

#include "engine/content/ContentError.h"
#include "engine/content/Resources.h"
#include "engine/content/TemplateReader.h"
#include "engine/core/World.h"

namespace engine {

bool LoadScene(World& world, const std::string& path) {
    std::string file = path + ".json";
    std::ifstream in(Resources::Root() / file, std::ios::binary);
    if (!in) {
        ContentError(file, "", "the scene file is missing");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    GameObject holder("<scene>");
    if (!TemplateReader::ReadScene(file, text.str(), holder)) return false;
    world.AdoptRoots(holder.ReleaseChildren());
    return true;
}

}  // namespace engine
