// AudioClip::FromOgg through stb_vorbis (the library is linked, not compiled in here).
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <climits>
#include <cstdlib>

#include "engine/audio/AudioClip.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::span<const uint8_t> bytes, std::string name, std::string& error) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "file too large";
        return nullptr;
    }
    const int length = static_cast<int>(bytes.size());
    int code = 0;
    stb_vorbis* stream = stb_vorbis_open_memory(bytes.data(), length, &code, nullptr);
    if (!stream) {
        error = "not a readable Ogg Vorbis stream (decoder error " + std::to_string(code) + ")";
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(stream);
    const int channels = info.channels;
    const int frequency = static_cast<int>(info.sample_rate);
    std::vector<float> samples;
    std::vector<float> buffer(4096 * static_cast<size_t>(channels > 0 ? channels : 1));
    for (;;) {
        const int frames = stb_vorbis_get_samples_float_interleaved(stream, channels, buffer.data(),
                                                                    static_cast<int>(buffer.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(frames) * channels);
    }
    const int streamError = stb_vorbis_get_error(stream);
    stb_vorbis_close(stream);
    if (channels < 1 || channels > 2) {
        error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)";
        return nullptr;
    }
    if (streamError != VORBIS__no_error && streamError != VORBIS_need_more_data && samples.empty()) {
        error = "the Ogg Vorbis stream is damaged (decoder error " + std::to_string(streamError) + ")";
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(samples));
}

}  // namespace engine
