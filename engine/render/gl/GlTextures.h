#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "engine/render/gl/GlApi.h"

namespace engine::gl {

/// Pictures on the GPU, decoded once per file. A file that is missing or cannot be decoded is
/// logged once and drawn as a placeholder checker, so a broken sprite never stops the frame.
class GlTextures {
public:
    GlTextures();
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    /// The texture of a sprite's picture file, clamped at its edges.
    GLuint Get(const std::filesystem::path& file);
    /// The texture of a content path without extension ("Textures/Laser"), tried as .png and .jpg,
    /// repeating, as materials tile their textures.
    GLuint GetContent(const std::string& contentPath);
    GLuint white() const { return _white; }
    GLuint placeholder() const { return _placeholder; }
    /// Made from RGBA bytes (rows bottom first), with mipmaps.
    static GLuint Create(int width, int height, const unsigned char* rgba, bool repeat);
    /// Made from one byte a texel (rows bottom first), with mipmaps, clamped: coverage for text,
    /// which draws it as white with that alpha (GlQuadBatch::SetCoverageTexture).
    static GLuint CreateCoverage(int width, int height, const unsigned char* coverage);
    /// Bytes a texture of that size holds with its mipmaps.
    static size_t Bytes(int width, int height, int bytesPerTexel);
    /// Bytes of every texture made here.
    size_t bytes() const { return _bytes; }

private:
    GLuint Load(const std::filesystem::path& file, const std::string& shownName, bool repeat);
    std::map<std::string, GLuint> _byFile;
    GLuint _white = 0;
    GLuint _placeholder = 0;
    size_t _bytes = 0;
};

}  // namespace engine::gl
