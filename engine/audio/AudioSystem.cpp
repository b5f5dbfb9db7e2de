/*
 * Drives one back end: ProcessInput hands it the listener before advancing time, so the current
 * pause flag governs that step, and Render sends the listener again, as it may have moved since,
 * followed by the sources' settings. Sources and listeners are held as plain pointers without
 * ownership, so they must be removed before they are destroyed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

AudioSystem::BackendFactory& Factory() {
    static AudioSystem::BackendFactory factory;
    return factory;
}

}  // namespace

AudioSystem::AudioSystem() {
    if (Factory()) _backend = Factory()();
    // Covers both an unset factory and one that returns null, so backend() can dereference without
    // a check.
    if (!_backend) _backend = std::make_unique<NullAudioBackend>();
}

void AudioSystem::SetBackendFactory(BackendFactory factory) { Factory() = std::move(factory); }

AudioSystem::BackendFactory AudioSystem::backendFactory() { return Factory(); }

ListenerSettings AudioSystem::listenerSettings() const {
    ListenerSettings settings;
    // Without a listener the position and rotation keep their defaults, while the global volume
    // and pause still apply.
    if (AudioListener* ears = listener()) {
        settings.position = ears->transform().position();
        settings.rotation = ears->transform().rotation();
    }
    settings.volume = AudioListener::volume();
    settings.paused = AudioListener::pause();
    return settings;
}

void AudioSystem::ProcessInput() {
    _backend->SetListener(listenerSettings());
    _backend->Advance(Time::unscaledDeltaTime());
}

void AudioSystem::Render() {
    _backend->SetListener(listenerSettings());
    for (AudioSource* source : _sources) source->PushSettings();
}

void AudioSystem::AddSource(AudioSource& source) {
    // A second add leaves one entry, so one removal is enough.
    if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end()) _sources.push_back(&source);
}
void AudioSystem::RemoveSource(AudioSource& source) { std::erase(_sources, &source); }
void AudioSystem::AddListener(AudioListener& ears) {
    if (std::find(_listeners.begin(), _listeners.end(), &ears) == _listeners.end()) _listeners.push_back(&ears);
}
void AudioSystem::RemoveListener(AudioListener& ears) { std::erase(_listeners, &ears); }

AudioSystem* AudioSystem::Of(const GameObject& object) {
    World* world = object.world();
    return world ? &world->GetSystem<AudioSystem>() : nullptr;
}

}  // namespace engine
