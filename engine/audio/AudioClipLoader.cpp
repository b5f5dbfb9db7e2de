// AudioClip::Load, the Resources loader for sounds; apart so that decoding needs no content layer.
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/content/ContentError.h"
#include "engine/content/Resources.h"

namespace engine {

// Ogg Vorbis files are only opened here (headers and length): decoding them is most of what
// loading every sound would cost, and a run without a sound device never needs the samples.
std::shared_ptr<AudioClip> AudioClip::Load(const AssetSource& source) {
    const std::string fileName = source.path + source.file.extension().string();
    std::ifstream in(source.file, std::ios::binary);
    if (!in) {
        ContentError(fileName, "", "cannot be read");
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = source.file.stem().string();
    std::string error;
    std::shared_ptr<AudioClip> clip = source.file.extension() == ".ogg" ? OpenOgg(std::move(bytes), name, error)
                                                                       : FromWav(bytes, name, error);
    if (!clip) ContentError(fileName, "", error);
    return clip;
}

}  // namespace engine
