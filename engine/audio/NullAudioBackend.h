#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// A back end without a device: it keeps every voice's exact state and moves playback on by the
/// time it is given, pitch included, so that headless runs and tests see what would be heard.
class NullAudioBackend final : public AudioBackend {
public:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        double time;
        VoiceSettings settings;
        bool paused;
    };

    VoiceId Play(std::shared_ptr<const AudioClip> clip, double startTime, const VoiceSettings& settings) override;
    void Update(VoiceId voice, const VoiceSettings& settings) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Stop(VoiceId voice) override;
    bool IsAlive(VoiceId voice) const override { return Find(voice) != nullptr; }
    double Time(VoiceId voice) const override;
    void Seek(VoiceId voice, double time) override;
    void SetListener(const ListenerSettings& listener) override { _listener = listener; }
    void Advance(double seconds) override;

    /// The voices alive now, in order of starting.
    const std::vector<Voice>& voices() const { return _voices; }
    const Voice* Find(VoiceId voice) const;
    const ListenerSettings& listener() const { return _listener; }
    /// Every Play so far, including voices that have ended.
    int startCount() const { return _startCount; }

private:
    Voice* FindMutable(VoiceId voice);
    std::vector<Voice> _voices;
    ListenerSettings _listener;
    VoiceId _nextId = 1;
    int _startCount = 0;
};

}  // namespace engine
