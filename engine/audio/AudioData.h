#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// Where a clip's samples are: still encoded, being decoded, decoded, or not decodable.
enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

/// A clip's samples and the encoded stream they come from. Decoded once, by whichever thread asks
/// first (the decoder's worker, or a caller of Decode); readable from any thread once loaded. It
/// holds no engine object, so the worker may be the last to let go of it.
class AudioData {
public:
    /// Samples that are already decoded.
    explicit AudioData(std::vector<float> samples);
    /// An Ogg Vorbis stream of `channels` channels, to be decoded into exactly `frames` frames.
    AudioData(std::vector<uint8_t> ogg, int channels, size_t frames);

    AudioDataLoadState state() const { return _state.load(std::memory_order_acquire); }
    /// Marks data that is still encoded as queued for decoding; false when it is not Unloaded.
    bool MarkLoading();
    /// Decodes now, on this thread, unless that is done (waiting for a decode under way). True
    /// when the samples are there. When `stop` is set part way it gives up and leaves the data
    /// Unloaded.
    bool Decode(const std::atomic<bool>* stop = nullptr);
    /// Interleaved samples; empty until loaded.
    const std::vector<float>& samples() const;
    /// Why decoding failed; empty unless the state is Failed.
    std::string error() const;

private:
    mutable std::mutex _decoding;
    std::atomic<AudioDataLoadState> _state;
    std::vector<uint8_t> _encoded;
    int _channels = 1;
    size_t _frames = 0;
    std::vector<float> _samples;
    std::string _error;
};

/// Decodes a whole Ogg Vorbis stream into interleaved samples (OggDecoder.cpp). False with `error`
/// set when it cannot; false with `error` empty when `stop` was set part way.
bool DecodeOggSamples(const std::vector<uint8_t>& ogg, int channels, const std::atomic<bool>* stop,
                      std::vector<float>& samples, std::string& error);

}  // namespace engine
