#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioData.h"
#include "engine/core/Object.h"

namespace engine {

struct AssetSource;

/// A sound: interleaved samples in -1..1, `channels` per frame, `frequency` frames a second. Its
/// length is known from the start; a clip loaded from an Ogg Vorbis file keeps the file and
/// decodes it when a back end first needs the samples (the null back end never does).
class AudioClip final : public Object {
public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> data);
    /// A clip of `frames` frames whose samples `data` holds or will hold once decoded.
    AudioClip(std::string name, int channels, int frequency, size_t frames, std::shared_ptr<AudioData> data);

    int channels() const { return _channels; }
    /// Frames per second (sample rate), in Hz.
    int frequency() const { return _frequency; }
    /// Length in frames (samples per channel).
    int samples() const { return static_cast<int>(_frames); }
    /// Length in seconds.
    float length() const { return static_cast<float>(samples()) / static_cast<float>(_frequency); }
    /// The samples; empty until loaded.
    const std::vector<float>& data() const { return _data->samples(); }

    AudioDataLoadState loadState() const { return _data->state(); }
    /// Decodes the samples now, on this thread, unless done; true when they are there. For tools
    /// and content checks: the main thread asks the decoder's worker instead.
    bool LoadAudioData() const { return _data->Decode(); }
    /// Has the decoder's worker decode the samples; returns at once.
    void LoadAudioDataInBackground() const;
    /// Why the samples could not be decoded; empty unless the load state is Failed.
    std::string loadError() const { return _data->error(); }

    /// A silent clip of `frames` frames, for code that makes sounds and for tests.
    static std::shared_ptr<AudioClip> Create(std::string name, int frames, int channels, int frequency);

    /// Decodes a RIFF/WAVE file of 8- or 16-bit PCM, mono or stereo. Null with `error` set when
    /// the bytes are not such a file or their header does not match their contents.
    static std::shared_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, std::string name, std::string& error);
    /// Decodes an Ogg Vorbis file. Null with `error` set when it cannot be decoded.
    static std::shared_ptr<AudioClip> FromOgg(std::span<const uint8_t> bytes, std::string name, std::string& error);
    /// Reads an Ogg Vorbis file's headers and length and keeps the file to decode later. Null with
    /// `error` set when the headers cannot be read.
    static std::shared_ptr<AudioClip> OpenOgg(std::vector<uint8_t> bytes, std::string name, std::string& error);
    /// The loader for Resources (.wav and .ogg): one content error naming the file when it fails.
    static std::shared_ptr<AudioClip> Load(const AssetSource& source);

private:
    int _channels;
    int _frequency;
    size_t _frames;
    std::shared_ptr<AudioData> _data;
};

}  // namespace engine
