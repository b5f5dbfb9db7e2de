#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"


namespace engine {

/// Sound through OpenAL Soft: one source per voice, one buffer per clip, the listener at the
/// camera's listener. The engine works out each voice's loudness; OpenAL only pans (its distance
/// model is off) and mixes effects and music. A clip still encoded is decoded on the decoder's
/// worker: its voice is alive from Play and starts sounding at the first Advance after that.
class OpenAlBackend final : public AudioBackend {
public:
    /// Opens the default device, or answers null with `error` set when there is none.
    static std::unique_ptr<OpenAlBackend> Open(std::string& error);
    /// New Worlds get the device's back end, or the null one (with one log line) without a device.
    static AudioSystem::BackendFactory DeviceBackendFactory();
    ~OpenAlBackend() override;

    VoiceId Play(std::shared_ptr<const AudioClip> clip, double startTime, const VoiceSettings& settings) override;
    void Update(VoiceId voice, const VoiceSettings& settings) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Stop(VoiceId voice) override;
    bool IsAlive(VoiceId voice) const override;
    double Time(VoiceId voice) const override;
    void Seek(VoiceId voice, double time) override;
    void SetListener(const ListenerSettings& listener) override;
    void Advance(double seconds) override;

    const std::string& deviceName() const { return _deviceName; }

private:
    OpenAlBackend(void* device, void* context);
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void Apply(unsigned source, const VoiceSettings& settings);
    struct Voice;
    void Start(Voice& voice, double startTime);
    void StartDecodedVoices();

    struct Voice {
        unsigned source;
        std::shared_ptr<const AudioClip> clip;
        bool paused;
        bool waiting = false;  ///< for its clip's samples; nothing is queued on the source yet
        double startTime = 0;  ///< where it starts once they are there
    };
    void* _device;   // ALCdevice, kept out of this header with the rest of OpenAL
    void* _context;  // ALCcontext
    std::string _deviceName;
    std::map<const AudioClip*, std::pair<std::weak_ptr<const AudioClip>, unsigned>> _buffers;
    std::map<VoiceId, Voice> _voices;
    std::set<std::string> _failedClips;  // told once each
    VoiceId _nextId = 1;
    bool _listenerPaused = false;
};

}  // namespace engine
