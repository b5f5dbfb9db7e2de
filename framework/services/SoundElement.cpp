/*
 * Reports its own destruction through a callback, which the sound manager uses to forget the
 * player.
 */
#include "framework/services/SoundElement.h"

#include "engine/audio/AudioSource.h"

namespace Varnel::Pubkit {

void SoundElement::Reflect(engine::TypeBuilder<SoundElement>& type) {
    type.Field("audioSource", &SoundElement::audioSource);
}

void SoundElement::OnDestroy() {
    if (onDestroyAction) onDestroyAction();
}

}  // namespace Varnel::Pubkit
