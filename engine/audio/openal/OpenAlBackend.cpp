/*
 * Plays voices on the default OpenAL device, one OpenAL source per voice and one shared buffer per
 * clip. Play starts a voice at once when its clip is decoded; otherwise the voice waits, and
 * Advance starts it or drops it once decoding has ended. A voice sounds while neither its own
 * pause nor the listener's is set, so both flags are kept and consulted wherever playback starts
 * or resumes.
 */
#include "engine/audio/openal/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/openal/SoundLibraryLog.h"
#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(std::string& error) {
    SoundLibraryLog::Quiet();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no sound device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // On failure whatever was opened is released here, since no OpenAlBackend exists yet to do it.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the sound device gives no context";
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context));
}

// The factory returns a back end even without a device, by falling back to the null one. The
// static flag limits the warning to once, however many Worlds are made.
AudioSystem::BackendFactory OpenAlBackend::DeviceBackendFactory() {
    return []() -> std::unique_ptr<AudioBackend> {
        static bool told = false;
        std::string error;
        if (auto device = Open(error)) return device;
        if (!told) Log::Warning("Sound is off: " + error + " (null audio back end)");
        told = true;
        return std::make_unique<NullAudioBackend>();
    };
}

OpenAlBackend::OpenAlBackend(void* device, void* context) : _device(device), _context(context) {
    const ALCchar* name = alcGetString(static_cast<ALCdevice*>(device), ALC_DEVICE_SPECIFIER);
    _deviceName = name ? name : "";
    // The engine applies roll-off itself; OpenAL only places the sound.
    alDistanceModel(AL_NONE);
}

OpenAlBackend::~OpenAlBackend() {
    // Sources go first because OpenAL refuses to delete a buffer that a source still uses. Both
    // need the context, which must itself be released before the device closes.
    for (auto& [id, voice] : _voices) alDeleteSources(1, &voice.source);
    for (auto& [clip, entry] : _buffers) alDeleteBuffers(1, &entry.second);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(_context));
    alcCloseDevice(static_cast<ALCdevice*>(_device));
}

// The clip must be decoded, as its samples are copied into the buffer. Entries are keyed by
// address with a weak reference, so the cache keeps no clip alive, and an expired reference shows
// that the address now belongs to another clip. Voices hold their clips, so an expired entry's
// buffer is not in use by a voice.
unsigned OpenAlBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto found = _buffers.find(clip.get());
    if (found != _buffers.end() && !found->second.first.expired()) return found->second.second;
    if (found != _buffers.end()) {  // an old clip at the same address
        alDeleteBuffers(1, &found->second.second);
        _buffers.erase(found);
    }
    std::vector<int16_t> samples(clip->data().size());
    // Clamping first keeps the cast in range: 2.0 gives 32767 and 0.5 gives 16383.
    std::transform(clip->data().begin(), clip->data().end(), samples.begin(),
                   [](float s) { return static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f); });
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip->frequency());
    _buffers[clip.get()] = {clip, buffer};
    return buffer;
}

void OpenAlBackend::Apply(unsigned source, const VoiceSettings& settings) {
    alSourcef(source, AL_GAIN, std::clamp(settings.gain, 0.0f, 1.0f));
    // OpenAL requires a pitch above 0, so 0 becomes 0.01.
    alSourcef(source, AL_PITCH, std::clamp(settings.pitch, 0.01f, 8.0f));
    alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    // Placement is either on or off: a blend of 0.5 or less sits on the listener, relative to it
    // at the origin, and follows it around.
    if (settings.spatialBlend > 0.5f) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        // OpenAL is right-handed; the engine's z points forward.
        alSource3f(source, AL_POSITION, settings.position.x, settings.position.y, -settings.position.z);
    } else {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
    }
}

// Returns 0 when no voice was made: for a missing or empty clip, an unsupported channel count, a
// failed decode or a lack of sources.
VoiceId OpenAlBackend::Play(std::shared_ptr<const AudioClip> clip, double startTime, const VoiceSettings& settings) {
    if (!clip || clip->samples() == 0 || (clip->channels() != 1 && clip->channels() != 2)) return 0;
    if (clip->loadState() == AudioDataLoadState::Failed) return 0;
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;  // out of sources
    Apply(source, settings);
    const VoiceId id = _nextId++;
    Voice& voice = _voices[id] = Voice{source, std::move(clip), false};
    // The state is read after the request, so a clip that is already decoded starts without
    // waiting for the next Advance.
    voice.clip->LoadAudioDataInBackground();
    if (voice.clip->loadState() == AudioDataLoadState::Loaded) {
        Start(voice, startTime);
    } else {
        voice.waiting = true;
        voice.startTime = startTime;
    }
    return id;
}

void OpenAlBackend::Start(Voice& voice, double startTime) {
    voice.waiting = false;
    // The buffer goes in before the offset, which OpenAL applies to the sound attached to the
    // source.
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(BufferFor(voice.clip)));
    alSourcef(voice.source, AL_SEC_OFFSET,
              static_cast<float>(std::clamp(startTime, 0.0, static_cast<double>(voice.clip->length()))));
    // When either pause is set the source stays ready but silent; SetPaused or SetListener plays
    // it later.
    if (!_listenerPaused && !voice.paused) alSourcePlay(voice.source);
}

// Voices whose clips have been decoded since the last frame start; those whose clips cannot be
// decoded end, with one error for the clip.
void OpenAlBackend::StartDecodedVoices() {
    for (auto it = _voices.begin(); it != _voices.end();) {
        Voice& voice = it->second;
        const AudioDataLoadState state = voice.clip->loadState();
        if (voice.waiting && state == AudioDataLoadState::Loaded) Start(voice, voice.startTime);
        if (voice.waiting && state == AudioDataLoadState::Failed) {
            // The set remembers names, so several voices of one failed clip log a single error.
            if (_failedClips.insert(voice.clip->name()).second)
                Log::Error("Cannot play the sound " + voice.clip->name() + ": " + voice.clip->loadError());
            alDeleteSources(1, &voice.source);
            it = _voices.erase(it);
            continue;
        }
        ++it;
    }
}

void OpenAlBackend::Update(VoiceId voice, const VoiceSettings& settings) {
    auto found = _voices.find(voice);
    if (found != _voices.end()) Apply(found->second.source, settings);
}

void OpenAlBackend::SetPaused(VoiceId voice, bool paused) {
    auto found = _voices.find(voice);
    if (found == _voices.end()) return;
    found->second.paused = paused;
    // A waiting voice has no buffer yet; the flag stored above is enough, since Start reads it.
    if (found->second.waiting) return;
    if (paused) alSourcePause(found->second.source);
    else if (!_listenerPaused) alSourcePlay(found->second.source);
}

void OpenAlBackend::Stop(VoiceId voice) {
    auto found = _voices.find(voice);
    if (found == _voices.end()) return;
    alSourceStop(found->second.source);
    alDeleteSources(1, &found->second.source);
    _voices.erase(found);
}

bool OpenAlBackend::IsAlive(VoiceId voice) const {
    auto found = _voices.find(voice);
    if (found == _voices.end()) return false;
    // Its source has not played yet, but the voice counts as alive so that its owner does not take
    // it for finished.
    if (found->second.waiting) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(found->second.source, AL_SOURCE_STATE, &state);
    return state != AL_STOPPED;
}

double OpenAlBackend::Time(VoiceId voice) const {
    if (!IsAlive(voice)) return 0;
    // Reports where playback will begin, including a position set by Seek during the wait.
    if (_voices.at(voice).waiting) return _voices.at(voice).startTime;
    ALfloat seconds = 0;
    alGetSourcef(_voices.at(voice).source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlBackend::Seek(VoiceId voice, double time) {
    auto found = _voices.find(voice);
    if (found != _voices.end() && found->second.waiting) {
        found->second.startTime = std::clamp(time, 0.0, static_cast<double>(found->second.clip->length()));
        return;
    }
    if (found == _voices.end()) return;
    alSourcef(found->second.source, AL_SEC_OFFSET,
              static_cast<float>(std::clamp(time, 0.0, static_cast<double>(found->second.clip->length()))));
}

void OpenAlBackend::SetListener(const ListenerSettings& listener) {
    alListener3f(AL_POSITION, listener.position.x, listener.position.y, -listener.position.z);
    // Negating z turns the engine's axes into OpenAL's: without rotation, forward (0, 0, 1)
    // becomes (0, 0, -1) and up stays (0, 1, 0).
    const Vector3 at = listener.rotation * Vector3(0, 0, 1), up = listener.rotation * Vector3(0, 1, 0);
    const ALfloat orientation[6] = {at.x, at.y, -at.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::clamp(listener.volume, 0.0f, 1.0f));
    // The audio system calls this twice a frame. Playing a source that already plays would restart
    // it, so sources are touched only when the pause flag changes.
    if (listener.paused == _listenerPaused) return;
    _listenerPaused = listener.paused;
    for (auto& [id, voice] : _voices) {
        // Start checks the listener's pause itself once the clip is decoded.
        if (voice.waiting) continue;
        if (listener.paused) alSourcePause(voice.source);
        else if (!voice.paused) alSourcePlay(voice.source);
    }
}

// The elapsed time is ignored because the device keeps its own clock. Voices still waiting, or
// readied during a pause, are in OpenAL's initial state rather than stopped, so the loop below
// keeps them.
void OpenAlBackend::Advance(double) {
    StartDecodedVoices();
    // Voices the device has finished free their sources; paused ones are not finished.
    for (auto it = _voices.begin(); it != _voices.end();) {
        ALint state = AL_STOPPED;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            alDeleteSources(1, &it->second.source);
            it = _voices.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
