/*
 * Journals each start under the voice number the inner back end hands out, and later pauses,
 * resumes and stops only while that voice is alive.
 */
#include "apps/parasol/JournalingAudioBackend.h"

#include <cstdio>

#include "engine/audio/AudioClip.h"
#include "platform/core/Journal.h"

JournalingAudioBackend::JournalingAudioBackend(std::unique_ptr<engine::AudioBackend> inner, platform::Journal& journal)
    : _inner(std::move(inner)), _journal(journal) {}

engine::VoiceId JournalingAudioBackend::Play(std::shared_ptr<const engine::AudioClip> clip, double startTime,
                                             const engine::VoiceSettings& settings) {
    // Read before the clip is moved into the inner back end, which leaves this pointer empty. A
    // null clip is journalled with an empty name.
    const std::string name = clip ? clip->name() : "";
    engine::VoiceId voice = _inner->Play(std::move(clip), startTime, settings);
    char gain[32];
    std::snprintf(gain, sizeof gain, "%.3f", settings.gain);
    _journal.Call("audio", "play",
                  {{"voice", std::to_string(voice)}, {"clip", name}, {"loop", settings.loop ? "true" : "false"},
                   {"gain", gain}});
    return voice;
}

void JournalingAudioBackend::SetPaused(engine::VoiceId voice, bool paused) {
    if (_inner->IsAlive(voice)) _journal.Call("audio", paused ? "pause" : "resume", {{"voice", std::to_string(voice)}});
    _inner->SetPaused(voice, paused);
}

void JournalingAudioBackend::Stop(engine::VoiceId voice) {
    // Asked before the stop is passed on: afterwards the voice may no longer count as alive, and
    // the stop would go unwritten.
    if (_inner->IsAlive(voice)) _journal.Call("audio", "stop", {{"voice", std::to_string(voice)}});
    _inner->Stop(voice);
}
