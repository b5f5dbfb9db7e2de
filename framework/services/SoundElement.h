#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/content/TypeInfo.h"

namespace engine {
class AudioSource;
}

namespace Varnel::Pubkit {

/// One effect player of the sound manager, made from its template.
class SoundElement : public engine::Behaviour {
    ENGINE_REFLECT(SoundElement, engine::Behaviour)

    engine::Ref<engine::AudioSource> audioSource;
    /// Game-clock time before which the player refuses a new start.
    double time = 0;
    std::function<void()> onDestroyAction;

    void OnDestroy() override;
};

}  // namespace Varnel::Pubkit
