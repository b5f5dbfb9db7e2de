// AudioClip::Load, the Resources loader for sounds; apart so that decoding needs no content layer.
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/content/ContentError.h"
#include "engine/content/Resources.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Load(const AssetSource& source) {
    const std::string fileName = source.path + source.file.extension().string();
    std::ifstream in(source.file, std::ios::binary);
    if (!in) {
        ContentError(fileName, "", "cannot be read");
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = source.file.stem().string();
    std::string error;
    std::shared_ptr<AudioClip> clip = source.file.extension() == ".ogg" ? FromOgg(bytes, name, error)
                                                                       : FromWav(bytes, name, error);
    if (!clip) ContentError(fileName, "", error);
    return clip;
}

}  // namespace engine
