/*
 * Routes both sound extensions to one loader, AudioClip::Load; call it before loading content that
 * names these components or sound files.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeInfo.h"

namespace engine {

void RegisterAudioTypes() {
    TypeRegistry::Register<AudioSource>();
    TypeRegistry::Register<AudioListener>();
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, &AudioClip::Load);
}

}  // namespace engine
