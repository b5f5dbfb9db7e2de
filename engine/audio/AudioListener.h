#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"

namespace engine {

/// The ears of the scene: 3D sources are heard from its position. The master volume and the
/// global pause belong to the class; each new World starts at volume 1, not paused.
class AudioListener : public Behaviour {
    ENGINE_REFLECT(AudioListener, engine::Behaviour)
public:
    /// Master volume, 0..1.
    static float volume();
    static void setVolume(float volume);
    /// While true no source advances (sources keep their state and isPlaying).
    static bool pause();
    static void setPause(bool paused);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
