#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

struct AssetSource;

/// A picture under content/ (PNG or JPEG), known by its content path. The headless engine only
/// needs its name and size; the window build decodes the file when it first draws it.
class Sprite final : public Object {
public:
    Sprite(std::string path, std::filesystem::path file, int width, int height);

    /// Content path without extension, e.g. "Sprites/I18n/FR".
    const std::string& path() const { return _path; }
    const std::filesystem::path& file() const { return _file; }
    /// Size in pixels; 0 when the file's header does not tell it.
    int width() const { return _width; }
    int height() const { return _height; }

    /// The loader for Resources: reads a PNG's size from its header; a file that is not a
    /// picture logs one error and gives null.
    static std::shared_ptr<Sprite> Load(const AssetSource& source);

private:
    std::string _path;
    std::filesystem::path _file;
    int _width;
    int _height;
};

}  // namespace engine
