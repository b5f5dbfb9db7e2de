#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace platform {
class Journal;
}

/// An audio back end that passes everything to another one and writes each start, pause, resume
/// and stop to the journal (service "audio"), so a headless run shows what would be heard.
class JournalingAudioBackend final : public engine::AudioBackend {
public:
    JournalingAudioBackend(std::unique_ptr<engine::AudioBackend> inner, platform::Journal& journal);

    engine::VoiceId Play(std::shared_ptr<const engine::AudioClip> clip, double startTime,
                         const engine::VoiceSettings& settings) override;
    void Update(engine::VoiceId voice, const engine::VoiceSettings& settings) override { _inner->Update(voice, settings); }
    void SetPaused(engine::VoiceId voice, bool paused) override;
    void Stop(engine::VoiceId voice) override;
    bool IsAlive(engine::VoiceId voice) const override { return _inner->IsAlive(voice); }
    double Time(engine::VoiceId voice) const override { return _inner->Time(voice); }
    void Seek(engine::VoiceId voice, double time) override { _inner->Seek(voice, time); }
    void SetListener(const engine::ListenerSettings& listener) override { _inner->SetListener(listener); }
    void Advance(double seconds) override { _inner->Advance(seconds); }

private:
    std::unique_ptr<engine::AudioBackend> _inner;
    platform::Journal& _journal;
};
