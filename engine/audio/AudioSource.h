#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRolloffMode.h"
#include "engine/audio/KeyframeCurve.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioBackend;

/// Plays sound from its object: one main clip (Play, Pause, UnPause, Stop; looping or not)
/// and any number of overlapping one-shots. Play always starts the clip from its beginning
/// (from `time` when that was set while stopped), also when paused; UnPause resumes where it
/// was. Pause and Stop act on the one-shots too. Playback is in real time (see AudioSystem).
/// Volume, pitch, loop, mute and the 3D settings apply from the end of the frame they are set in.
class AudioSource : public Behaviour {
    ENGINE_REFLECT(AudioSource, engine::Behaviour)
public:
    float volume = 1;          ///< 0..1
    float pitch = 1;           ///< playback speed, at least 0
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;   ///< plays the clip whenever the source becomes enabled
    float spatialBlend = 0;    ///< 0 plain, 1 fully 3D
    float minDistance = 1;     ///< metres within which a 3D source is at full volume
    float maxDistance = 500;   ///< metres where roll-off ends (Linear and Custom: silent beyond)
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    /// Volume over distance / maxDistance for the Custom mode.
    KeyframeCurve customRolloffCurve = KeyframeCurve::Linear(0, 1, 1, 0);

    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    /// A different clip stops the main clip.
    void setClip(std::shared_ptr<AudioClip> clip);

    void Play();
    /// Plays `clip` once over whatever is sounding, at volume × volumeScale; it ignores `loop`.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    void Pause();
    void UnPause();
    void Stop();

    /// The main clip or a one-shot is sounding (not paused). The listener's global pause does
    /// not change it.
    bool isPlaying() const;
    bool isPaused() const { return _paused; }
    /// Playback position of the main clip in seconds.
    float time() const;
    /// Clamped to the clip's length; while stopped it sets where the next Play starts.
    void setTime(float seconds);
    /// One-shots still sounding (paused ones included).
    int oneShotCount() const;

    /// Roll-off factor 0..1 at `distance` metres, by the roll-off mode.
    float Attenuation(float distance) const;
    /// How loud the source reaches the listener, 0..1: volume, mute, listener volume, and the
    /// roll-off blended in by spatialBlend.
    float audibleVolume() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Hands the current settings to the back end; the audio system calls it each frame.
    void PushSettings();

private:
    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };
    AudioBackend* backend() const;
    VoiceSettings Settings(float volumeScale) const;
    void StopVoices();

    std::shared_ptr<AudioClip> _clip;
    VoiceId _voice = 0;
    std::vector<OneShot> _oneShots;
    bool _paused = false;
    float _startTime = 0;
};

}  // namespace engine
