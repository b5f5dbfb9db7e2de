/*
 * Holds a clip's samples and moves them through the load states, with decoding done under a mutex
 * and the state readable without it. The samples and the error text are written first and the
 * state is stored last with release order, so a thread that reads Loaded or Failed through state()
 * also sees what belongs to it.
 */
#include "engine/audio/AudioData.h"

namespace engine {

AudioData::AudioData(std::vector<float> samples) : _state(AudioDataLoadState::Loaded), _samples(std::move(samples)) {}

AudioData::AudioData(std::vector<uint8_t> ogg, int channels, size_t frames)
    : _state(AudioDataLoadState::Unloaded), _encoded(std::move(ogg)), _channels(channels), _frames(frames) {}

// Only the one caller that changes Unloaded to Loading gets true, so data requested twice is
// queued once.
bool AudioData::MarkLoading() {
    AudioDataLoadState unloaded = AudioDataLoadState::Unloaded;
    return _state.compare_exchange_strong(unloaded, AudioDataLoadState::Loading, std::memory_order_acq_rel);
}

bool AudioData::Decode(const std::atomic<bool>* stop) {
    std::lock_guard<std::mutex> lock(_decoding);
    const AudioDataLoadState now = state();
    // Loading is no reason to return: MarkLoading sets it while the data is only queued. A caller
    // that waited on the mutex for another thread's decode finds the result here.
    if (now == AudioDataLoadState::Loaded || now == AudioDataLoadState::Failed) return now == AudioDataLoadState::Loaded;
    _state.store(AudioDataLoadState::Loading, std::memory_order_release);
    std::vector<float> samples;
    std::string error;
    if (!DecodeOggSamples(_encoded, _channels, stop, samples, error)) {
        _error = error;
        // An empty error means the decode was stopped, so the data goes back to Unloaded and can
        // be asked for again. Failed is final.
        _state.store(error.empty() ? AudioDataLoadState::Unloaded : AudioDataLoadState::Failed, std::memory_order_release);
        return false;
    }
    // The length was read from the stream's last page before decoding: the clip keeps to it,
    // whatever a damaged stream gives.
    samples.resize(_frames * static_cast<size_t>(_channels), 0.0f);
    _samples = std::move(samples);
    _encoded = {};
    _state.store(AudioDataLoadState::Loaded, std::memory_order_release);
    return true;
}

const std::vector<float>& AudioData::samples() const {
    static const std::vector<float> none;
    return state() == AudioDataLoadState::Loaded ? _samples : none;
}

std::string AudioData::error() const {
    // Written before the state turned Failed, and never again.
    return state() == AudioDataLoadState::Failed ? _error : "";
}

}  // namespace engine
