/*
 * Turns picture files into OpenGL textures and remembers each by its key, so a later request costs
 * only a map lookup. Get and GetContent share one map and, on a miss, go through Load, which
 * decodes the file to RGBA, uploads it and adds its size to the running byte count. A failed load
 * yields the shared placeholder, and that result is remembered too, so the file is neither tried
 * nor logged again. Construction and destruction both make GL calls, so the context must be
 * current for both.
 */
#include "engine/render/gl/GlTextures.h"

#include <stb_image.h>

#include <algorithm>
#include <vector>

#include "engine/content/Picture.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"

namespace engine::gl {

GlTextures::GlTextures() {
    const unsigned char white[4] = {255, 255, 255, 255};
    _white = Create(1, 1, white, true);
    std::vector<unsigned char> checker(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Cells are 8 texels wide, giving a 2 × 2 board: (3, 3) sums to 0 and is light, (9, 3)
            // sums to 1 and is dark.
            bool light = ((x / 8) + (y / 8)) % 2 == 0;
            unsigned char* p = &checker[static_cast<size_t>((y * 16 + x) * 4)];
            p[0] = 255;
            p[1] = light ? 120 : 40;
            p[2] = light ? 220 : 160;
            p[3] = 255;
        }
    }
    _placeholder = Create(16, 16, checker.data(), true);
    // 4 bytes for the white texel plus 1364 for the checker's five levels.
    _bytes = Bytes(1, 1, 4) + Bytes(16, 16, 4);
}

GlTextures::~GlTextures() {
    for (auto& [file, texture] : _byFile)
        if (texture != _placeholder) glDeleteTextures(1, &texture);
    glDeleteTextures(1, &_white);
    glDeleteTextures(1, &_placeholder);
}

namespace {

// A texture from tightly packed rows (bottom first), with mipmaps.
GLuint Upload(int width, int height, GLint internalFormat, GLenum format, const unsigned char* texels, GLint wrap) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL assumes rows padded to 4 bytes by default; a one-byte-a-texel picture 5 wide would then
    // be read 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, texels);
    // The minifying filter below samples mipmaps, and without a full chain the texture would be
    // incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return texture;
}

}  // namespace

GLuint GlTextures::Create(int width, int height, const unsigned char* rgba, bool repeat) {
    return Upload(width, height, GL_RGBA8, GL_RGBA, rgba, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

GLuint GlTextures::CreateCoverage(int width, int height, const unsigned char* coverage) {
    return Upload(width, height, GL_R8, GL_RED, coverage, GL_CLAMP_TO_EDGE);
}

// Halves each side, rounding down but never below 1, until the 1 × 1 level is added: 4 × 2 at 4
// bytes gives 32 + 8 + 4 = 44.
size_t GlTextures::Bytes(int width, int height, int bytesPerTexel) {
    size_t bytes = 0;
    for (;;) {
        bytes += static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerTexel);
        if (width == 1 && height == 1) return bytes;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
}

GLuint GlTextures::Get(const std::filesystem::path& file) {
    // Keys tell a sprite's file from a material's content path: one is absolute, the other not.
    auto found = _byFile.find(file.string());
    if (found != _byFile.end()) return found->second;
    GLuint texture = Load(file, file.string(), false);
    _byFile.emplace(file.string(), texture);
    return texture;
}

GLuint GlTextures::GetContent(const std::string& contentPath) {
    auto found = _byFile.find(contentPath);
    if (found != _byFile.end()) return found->second;
    // A missing or broken picture was reported when the content naming it was read.
    std::shared_ptr<Picture> picture = Resources::Load<Picture>(contentPath);
    // Without a Picture the bare content path goes to Load, whose failure branch supplies the
    // placeholder.
    GLuint texture = Load(picture ? picture->file() : Resources::Root() / contentPath, contentPath, true);
    _byFile.emplace(contentPath, texture);
    return texture;
}

GLuint GlTextures::Load(const std::filesystem::path& file, const std::string& shownName, bool repeat) {
    int width = 0, height = 0, channels = 0;
    // The flip is one setting for the whole process: put it back, so that whoever else decodes a
    // picture (a screenshot's reader) gets its rows top first, as stb gives them by default.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 forces RGBA output whatever the file holds, matching what Create expects;
    // `channels` receives the file's own count.
    unsigned char* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    stbi_set_flip_vertically_on_load(0);
    if (!pixels) {
        const char* why = std::filesystem::exists(file) ? stbi_failure_reason() : "no such file";
        Log::Error("Cannot draw the picture " + shownName + ": " + (why ? why : "unreadable") + "; a placeholder is drawn");
        return _placeholder;
    }
    GLuint texture = Create(width, height, pixels, repeat);
    stbi_image_free(pixels);
    // Reached only on success, so failed files add nothing to the count.
    _bytes += Bytes(width, height, 4);
    return texture;
}

}  // namespace engine::gl
