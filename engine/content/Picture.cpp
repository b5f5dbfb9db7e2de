/*
 * Decodes a picture once through stb_image to learn its size and whether it loads, and keeps only
 * its paths and dimensions. Load makes the object for Resources, and Problem turns a failed lookup
 * into the wording of a content error.
 */
#include "engine/content/Picture.h"

#include <stb_image.h>

#include <algorithm>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/Resources.h"

namespace engine {

Picture::Picture(std::string path, std::filesystem::path file, int width, int height)
    : _path(std::move(path)), _file(std::move(file)), _width(width), _height(height) {}

std::shared_ptr<Picture> Picture::Load(const AssetSource& source) {
    int width = 0, height = 0, channels = 0;
    // A full decode: a header alone can hide a truncated or corrupt file.
    unsigned char* pixels = stbi_load(source.file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        ContentError(source.path + source.file.extension().string(), "",
                     std::string("not a picture that loads (") + (why ? why : "unreadable") + ")");
        return nullptr;
    }
    stbi_image_free(pixels);
    return std::make_shared<Picture>(source.path, source.file, width, height);
}

std::string Picture::Problem(const std::string& path) {
    if (Resources::Load<Picture>(path)) return "";
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so "Laser" yields the
    // empty folder, the content root.
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    std::vector<std::string> present = Resources::List<Picture>(folder);
    // Listed but not loaded means the file is there and did not decode.
    if (std::find(present.begin(), present.end(), path) != present.end())
        return "names the picture \"" + path + "\", which does not load";
    return "names the picture \"" + path + "\", which does not exist (a .png or .jpg under the content folder)";
}

}  // namespace engine
