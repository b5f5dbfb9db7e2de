/*
 * Builds clips either from samples already decoded or from data that may be decoded later, and
 * passes background loading on to AudioDecoder. The samples live in a shared AudioData, so a
 * queued decode can outlast the clip.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

#include "engine/audio/AudioDecoder.h"

namespace engine {

// The frame count is taken before the samples are moved away, which relies on _frames being
// declared before _data. Six samples in 2 channels make 3 frames; an incomplete last frame is not
// counted.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
    : _channels(std::max(channels, 1)),
      _frequency(std::max(frequency, 1)),
      _frames(data.size() / static_cast<size_t>(_channels)),
      _data(std::make_shared<AudioData>(std::move(data))) {
    setName(std::move(name));
}

AudioClip::AudioClip(std::string name, int channels, int frequency, size_t frames, std::shared_ptr<AudioData> data)
    : _channels(std::max(channels, 1)), _frequency(std::max(frequency, 1)), _frames(frames), _data(std::move(data)) {
    setName(std::move(name));
}

void AudioClip::LoadAudioDataInBackground() const { AudioDecoder::Request(_data); }

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frames, int channels, int frequency) {
    const size_t count = static_cast<size_t>(std::max(frames, 0)) * static_cast<size_t>(std::max(channels, 1));
    return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::vector<float>(count, 0.0f));
}

}  // namespace engine
