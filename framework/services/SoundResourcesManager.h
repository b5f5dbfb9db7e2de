#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/AResourcesManager.h"

namespace engine {
class AudioClip;
}

namespace Varnel::Pubkit {

/// The game's sounds by clip name: effects from "Sounds/Effects", music from "Sounds/Musics".
/// Loaded once, at creation; a file that cannot be read is reported and left out. Ogg files are
/// only opened then: a sound device's back end decodes each when it first plays it.
class SoundResourcesManager : public AResourcesManager {
    ENGINE_REFLECT(SoundResourcesManager, AResourcesManager)

    static inline const std::string EFFECTS_FOLDER = "Sounds/Effects";
    static inline const std::string MUSICS_FOLDER = "Sounds/Musics";

    std::map<std::string, std::shared_ptr<engine::AudioClip>> effects;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> musics;

    void Awake() override;

    /// Lets --validate-content decode every sound file.
    static void RegisterContentChecks();
};

}  // namespace Varnel::Pubkit
