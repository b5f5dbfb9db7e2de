#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/Math.h"

namespace engine {

class AudioClip;

/// A playing sound of a back end; 0 is none.
using VoiceId = uint32_t;

/// What a voice is to sound like. The engine works out the loudness itself (volume, mute,
/// distance roll-off, listener volume) so every back end honours custom roll-off curves; the
/// position and spatial blend are for panning only.
struct VoiceSettings {
    float gain = 1;          ///< final loudness, 0..1
    float pitch = 1;         ///< playback speed; 1 is the clip's own
    bool loop = false;
    float spatialBlend = 0;  ///< 0 plain stereo, 1 panned by position
    Vector3 position{0, 0, 0};
};

/// The listener: where the ears are, the master volume and the global pause.
struct ListenerSettings {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float volume = 1;
    bool paused = false;
};

/// Where sound goes: the null back end (headless runs, tests) or the device's (window builds).
/// Main thread only. A voice ends by itself when a clip that does not loop has played out.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts `clip` at `startTime` seconds into it. 0 when it cannot play.
    virtual VoiceId Play(std::shared_ptr<const AudioClip> clip, double startTime, const VoiceSettings& settings) = 0;
    virtual void Update(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void Stop(VoiceId voice) = 0;
    /// True from Play until Stop or the end of the clip, paused or not.
    virtual bool IsAlive(VoiceId voice) const = 0;
    /// Seconds into the clip; 0 for a voice that is not alive.
    virtual double Time(VoiceId voice) const = 0;
    virtual void Seek(VoiceId voice, double time) = 0;
    virtual void SetListener(const ListenerSettings& listener) = 0;
    /// Once per frame with the real time since the last call: the null back end moves its voices
    /// on by it; a device back end reaps the voices its device has finished.
    virtual void Advance(double seconds) = 0;
};

}  // namespace engine
