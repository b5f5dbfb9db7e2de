/*
 * Keeps the master volume and the global pause, shared by all listeners, and signs each listener
 * in with its AudioSystem while it is enabled. Without a system, enabling and disabling do nothing
 * more.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Statics.h"
#include "engine/math/Math.h"

namespace engine {

void AudioListener::Reflect(TypeBuilder<AudioListener>&) {}
namespace {
Static<float> masterVolume(1.0f);
Static<bool> globalPause(false);
}  // namespace

float AudioListener::volume() { return masterVolume.get(); }
// Clamped to 0..1, so 1.5 is stored as 1.
void AudioListener::setVolume(float volume) { masterVolume = math::Clamp01(volume); }
bool AudioListener::pause() { return globalPause.get(); }
void AudioListener::setPause(bool paused) { globalPause = paused; }

void AudioListener::OnEnable() {
    if (AudioSystem* system = AudioSystem::Of(gameObject())) system->AddListener(*this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* system = AudioSystem::Of(gameObject())) system->RemoveListener(*this);
}

}  // namespace engine
