/*
 * Makes a Sprite from the first 24 bytes of its file, without decoding the picture. Those bytes,
 * not the extension, decide between PNG and JPEG; a missing file reads 0 bytes, fails both tests
 * and gives null.
 */
#include "engine/ui/Sprite.h"

#include <array>
#include <cstring>
#include <fstream>

#include "engine/content/ContentError.h"
#include "engine/content/Resources.h"

namespace engine {
namespace {

uint32_t BigEndian32(const unsigned char* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

}  // namespace

Sprite::Sprite(std::string path, std::filesystem::path file, int width, int height)
    : _path(std::move(path)), _file(std::move(file)), _width(width), _height(height) {
    // "Sprites/I18n/FR" is named "FR"; with no slash, npos + 1 wraps to 0 and the whole path is
    // kept. It reads _path because path has been moved from.
    setName(_path.substr(_path.find_last_of('/') + 1));
}

std::shared_ptr<Sprite> Sprite::Load(const AssetSource& source) {
    std::ifstream in(source.file, std::ios::binary);
    std::array<unsigned char, 24> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    const auto got = in.gcount();
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A PNG's first chunk holds the width at byte 16 and the height at byte 20, most significant
    // byte first: 0, 0, 2, 128 is 640.
    if (got >= 24 && std::memcmp(header.data(), kPng, 8) == 0 && std::memcmp(header.data() + 12, "IHDR", 4) == 0) {
        return std::make_shared<Sprite>(source.path, source.file, static_cast<int>(BigEndian32(&header[16])),
                                        static_cast<int>(BigEndian32(&header[20])));
    }
    if (got >= 3 && header[0] == 0xFF && header[1] == 0xD8 && header[2] == 0xFF)
        return std::make_shared<Sprite>(source.path, source.file, 0, 0);  // JPEG: size found when decoded
    ContentError(source.path + source.file.extension().string(), "", "not a PNG or JPEG picture");
    return nullptr;
}

}  // namespace engine
