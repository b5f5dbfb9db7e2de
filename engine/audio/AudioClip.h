#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

struct AssetSource;

/// Decoded sound: interleaved samples in -1..1, `channels` per frame, `frequency` frames a second.
class AudioClip final : public Object {
public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> data);

    int channels() const { return _channels; }
    /// Frames per second (sample rate), in Hz.
    int frequency() const { return _frequency; }
    /// Length in frames (samples per channel).
    int samples() const { return static_cast<int>(_data.size() / static_cast<size_t>(_channels)); }
    /// Length in seconds.
    float length() const { return static_cast<float>(samples()) / static_cast<float>(_frequency); }
    const std::vector<float>& data() const { return _data; }

    /// A silent clip of `frames` frames, for code that makes sounds and for tests.
    static std::shared_ptr<AudioClip> Create(std::string name, int frames, int channels, int frequency);

    /// Decodes a RIFF/WAVE file of 8- or 16-bit PCM, mono or stereo. Null with `error` set when
    /// the bytes are not such a file or their header does not match their contents.
    static std::shared_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, std::string name, std::string& error);
    /// Decodes an Ogg Vorbis file. Null with `error` set when it cannot be decoded.
    static std::shared_ptr<AudioClip> FromOgg(std::span<const uint8_t> bytes, std::string name, std::string& error);
    /// The loader for Resources (.wav and .ogg): one content error naming the file when it fails.
    static std::shared_ptr<AudioClip> Load(const AssetSource& source);

private:
    int _channels;
    int _frequency;
    std::vector<float> _data;
};

}  // namespace engine
