/*
 * Plays a clip on one main voice and any number of one-shots on voices of their own, all through
 * the back end of the object's AudioSystem. Settings turns the public fields into what a voice
 * needs, both when it starts and when PushSettings refreshes the live ones. One _paused flag
 * covers the main voice and the one-shots together. A voice id of 0 means no main voice, and
 * without a system the playback calls quietly do nothing.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

const EnumInfo& EnumTraits<AudioRolloffMode>::Info() {
    static const EnumInfo info{"AudioRolloffMode", {{"Logarithmic", 0}, {"Linear", 1}, {"Custom", 2}}};
    return info;
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& type) {
    type.Field("clip", &AudioSource::_clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Field("customRolloffCurve", &AudioSource::customRolloffCurve)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
}

AudioBackend* AudioSource::backend() const {
    AudioSystem* system = AudioSystem::Of(gameObject());
    return system ? &system->backend() : nullptr;
}

// Changing the clip stops the main voice and forgets a stored start time, which belonged to the
// old clip. One-shots play on, and setting the same clip again changes nothing.
void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _clip) return;
    if (AudioBackend* out = backend(); out && _voice) out->Stop(_voice);
    _voice = 0;
    _clip = std::move(clip);
    _startTime = 0;
}

void AudioSource::Play() {
    AudioBackend* out = backend();
    if (!out) return;
    if (!gameObject().activeInHierarchy() || !enabled()) {
        Log::Warning("Cannot play a disabled audio source", this);
        return;
    }
    if (_voice) out->Stop(_voice);
    _voice = 0;
    // The pause flag covers every voice, so starting again also releases the one-shots that were
    // held with it.
    if (_paused) {
        for (const OneShot& shot : _oneShots) out->SetPaused(shot.voice, false);
        _paused = false;
    }
    if (!_clip) return;
    _voice = out->Play(_clip, _startTime, Settings(1));
    // A start time set beforehand counts for one Play only; the next begins at 0.
    _startTime = 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    AudioBackend* out = backend();
    if (!out) return;
    if (!clip) {
        Log::Warning("PlayOneShot was called with no clip", this);
        return;
    }
    if (!gameObject().activeInHierarchy() || !enabled()) {
        Log::Warning("Cannot play a disabled audio source", this);
        return;
    }
    VoiceSettings settings = Settings(volumeScale);
    // A one-shot is never looped, even when the source is, or it would not end by itself.
    settings.loop = false;
    if (VoiceId voice = out->Play(std::move(clip), 0, settings)) {
        // A shot started on a paused source waits with the others until UnPause or Play.
        if (_paused) out->SetPaused(voice, true);
        _oneShots.push_back({voice, volumeScale});
    }
}

void AudioSource::Pause() {
    AudioBackend* out = backend();
    // A source with nothing playing is not marked paused, so a later one-shot is not held back by
    // it.
    if (!out || _paused || !isPlaying()) return;
    if (_voice) out->SetPaused(_voice, true);
    for (const OneShot& shot : _oneShots) out->SetPaused(shot.voice, true);
    _paused = true;
}

void AudioSource::UnPause() {
    AudioBackend* out = backend();
    if (!out || !_paused) return;
    if (_voice) out->SetPaused(_voice, false);
    for (const OneShot& shot : _oneShots) out->SetPaused(shot.voice, false);
    _paused = false;
}

// Unlike Pause, this forgets the position. Calling it twice does no harm, since the first call
// leaves no voices behind; OnDisable and OnDestroy rely on that.
void AudioSource::Stop() {
    StopVoices();
    _paused = false;
    _startTime = 0;
}

void AudioSource::StopVoices() {
    if (AudioBackend* out = backend()) {
        if (_voice) out->Stop(_voice);
        for (const OneShot& shot : _oneShots) out->Stop(shot.voice);
    }
    _voice = 0;
    _oneShots.clear();
}

// False while this source is paused, but the listener's global pause is not looked at.
bool AudioSource::isPlaying() const {
    if (_paused) return false;
    AudioBackend* out = backend();
    if (!out) return false;
    if (_voice && out->IsAlive(_voice)) return true;
    return std::any_of(_oneShots.begin(), _oneShots.end(), [&](const OneShot& s) { return out->IsAlive(s.voice); });
}

float AudioSource::time() const {
    AudioBackend* out = backend();
    if (out && _voice && out->IsAlive(_voice)) return static_cast<float>(out->Time(_voice));
    return _startTime;
}

// Moves a live voice at once; otherwise the time is kept for the next Play. The value is clamped
// to the clip's length, so without a clip it becomes 0.
void AudioSource::setTime(float seconds) {
    const float length = _clip ? _clip->length() : 0.0f;
    const float clamped = std::clamp(seconds, 0.0f, length);
    AudioBackend* out = backend();
    if (out && _voice && out->IsAlive(_voice)) out->Seek(_voice, clamped);
    else _startTime = clamped;
}

int AudioSource::oneShotCount() const {
    AudioBackend* out = backend();
    if (!out) return 0;
    return static_cast<int>(std::count_if(_oneShots.begin(), _oneShots.end(),
                                          [&](const OneShot& s) { return out->IsAlive(s.voice); }));
}

// Gives the loudness factor for a distance, after forcing 0 <= near <= far so that odd field
// values cannot turn the range round.
float AudioSource::Attenuation(float distance) const {
    const float near = std::max(minDistance, 0.0f);
    const float far = std::max(maxDistance, near);
    switch (rolloffMode) {
        case AudioRolloffMode::Logarithmic:
            // With a near distance of 0 the ratio below would be 0 everywhere, so this settles it:
            // full at distance 0, silent beyond.
            if (distance <= near || near <= 0) return distance <= near ? 1.0f : 0.0f;
            // With near 1 and far 500, distance 4 gives 0.25, and anything past 500 stays at
            // 0.002.
            return near / std::min(distance, far);
        case AudioRolloffMode::Linear:
            if (distance <= near) return 1;
            if (distance >= far) return 0;
            // With near 2 and far 10, distance 4 gives 1 - 2/8 = 0.75. The two checks above leave
            // only distances strictly between the limits, so the divisor is above 0.
            return 1 - (distance - near) / (far - near);
        case AudioRolloffMode::Custom:
            // With no range to divide by, the curve is read at its far end.
            if (far <= 0) return math::Clamp01(customRolloffCurve.Evaluate(1));
            return math::Clamp01(customRolloffCurve.Evaluate(math::Clamp01(distance / far)));
    }
    return 1;
}

float AudioSource::audibleVolume() const {
    if (mute) return 0;
    float factor = 1;
    const float blend = math::Clamp01(spatialBlend);
    if (blend > 0) {
        AudioSystem* system = AudioSystem::Of(gameObject());
        if (AudioListener* ears = system ? system->listener() : nullptr) {
            const float distance = math::Distance(transform().position(), ears->transform().position());
            // Blends between no roll-off and the full one: attenuation 0.2 at blend 0.5 gives 1 -
            // 0.8 * 0.5 = 0.6. Without a listener the factor stays 1 and distance has no effect.
            factor = 1 + (Attenuation(distance) - 1) * blend;
        }
    }
    return math::Clamp01(volume) * factor * AudioListener::volume();
}

VoiceSettings AudioSource::Settings(float volumeScale) const {
    VoiceSettings settings;
    // Clamped again because volumeScale may be above 1: an audible volume of 0.5 scaled by 3 would
    // give 1.5.
    settings.gain = math::Clamp01(audibleVolume() * volumeScale);
    // A negative pitch becomes 0, as voices are not played backwards.
    settings.pitch = std::max(pitch, 0.0f);
    settings.loop = loop;
    settings.spatialBlend = math::Clamp01(spatialBlend);
    settings.position = transform().position();
    return settings;
}

// Brings live voices up to date with the fields, so a change of volume, pitch or position after
// Play is heard. Voices that have ended are dropped first, so no dead id is updated and the
// one-shot list does not keep growing.
void AudioSource::PushSettings() {
    AudioBackend* out = backend();
    if (!out) return;
    if (_voice && !out->IsAlive(_voice)) _voice = 0;
    std::erase_if(_oneShots, [&](const OneShot& s) { return !out->IsAlive(s.voice); });
    if (_voice) out->Update(_voice, Settings(1));
    for (const OneShot& shot : _oneShots) {
        // Worked out afresh from the scale kept with the shot, so it follows the source's volume
        // and distance while it plays.
        VoiceSettings settings = Settings(shot.volumeScale);
        settings.loop = false;
        out->Update(shot.voice, settings);
    }
}

void AudioSource::OnEnable() {
    if (AudioSystem* system = AudioSystem::Of(gameObject())) system->AddSource(*this);
    // Runs at every enabling, not just the first, so a source switched off and on starts its clip
    // again from the beginning.
    if (playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    // Voices are stopped before the source leaves the system, while it is still registered there.
    Stop();
    if (AudioSystem* system = AudioSystem::Of(gameObject())) system->RemoveSource(*this);
}

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
