/*
 * Simulates playback as a list of voices whose positions move when Advance is called. Play appends
 * a voice and returns its id, which the other calls look up; an unknown or ended id changes
 * nothing and reads as time 0. Pointers from Find last until Play, Stop or Advance changes the
 * list.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

VoiceId NullAudioBackend::Play(std::shared_ptr<const AudioClip> clip, double startTime, const VoiceSettings& settings) {
    if (!clip) return 0;
    ++_startCount;
    // Read before the clip is moved into the voice below.
    const double length = clip->length();
    // Ids count up from 1, so 0 can stand for no voice.
    const VoiceId id = _nextId++;
    _voices.push_back({id, std::move(clip), std::clamp(startTime, 0.0, length), settings, false});
    return id;
}

NullAudioBackend::Voice* NullAudioBackend::FindMutable(VoiceId voice) {
    for (Voice& v : _voices)
        if (v.id == voice) return &v;
    return nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    for (const Voice& v : _voices)
        if (v.id == voice) return &v;
    return nullptr;
}

void NullAudioBackend::Update(VoiceId voice, const VoiceSettings& settings) {
    if (Voice* v = FindMutable(voice)) v->settings = settings;
}

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (Voice* v = FindMutable(voice)) v->paused = paused;
}

void NullAudioBackend::Stop(VoiceId voice) {
    std::erase_if(_voices, [voice](const Voice& v) { return v.id == voice; });
}

double NullAudioBackend::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->time : 0.0;
}

void NullAudioBackend::Seek(VoiceId voice, double time) {
    if (Voice* v = FindMutable(voice)) v->time = std::clamp(time, 0.0, static_cast<double>(v->clip->length()));
}

void NullAudioBackend::Advance(double seconds) {
    if (_listener.paused || seconds <= 0) return;
    std::erase_if(_voices, [seconds](Voice& v) {
        if (v.paused) return false;
        const double length = v.clip->length();
        // A negative pitch counts as 0 and holds the position.
        v.time += seconds * std::max(v.settings.pitch, 0.0f);
        if (v.time < length) return false;
        // A looping clip of zero length ends too, since fmod by 0 gives no number.
        if (!v.settings.loop || length <= 0) return true;  // played out
        // Keeps the overshoot: at 1.9 s of a 2 s clip, 0.5 s at pitch 2 reaches 2.9 and wraps to
        // 0.9.
        v.time = std::fmod(v.time, length);
        return false;
    });
}

}  // namespace engine
