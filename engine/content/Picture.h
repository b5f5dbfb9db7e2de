#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

struct AssetSource;

/// A picture under the content root (PNG or JPEG), known by its content path and decoded once
/// when it is loaded, so that content naming a picture learns while it is read whether the
/// picture exists and loads, not when it is first drawn (which headless runs never do).
class Picture {
public:
    Picture(std::string path, std::filesystem::path file, int width, int height);

    /// Content path without extension, e.g. "Textures/Laser".
    const std::string& path() const { return _path; }
    const std::filesystem::path& file() const { return _file; }
    /// Size in pixels.
    int width() const { return _width; }
    int height() const { return _height; }

    /// The loader for Resources: a file that does not decode logs one error naming it and
    /// gives null.
    static std::shared_ptr<Picture> Load(const AssetSource& source);
    /// "" when `path` names a picture that loads; otherwise what is wrong with the name, for the
    /// content error of the field that holds it.
    static std::string Problem(const std::string& path);

private:
    std::string _path;
    std::filesystem::path _file;
    int _width;
    int _height;
};

}  // namespace engine
