#include "framework/services/SoundResourcesManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/ContentValidator.h"

namespace Varnel::Pubkit {

void SoundResourcesManager::Reflect(engine::TypeBuilder<SoundResourcesManager>&) {}

void SoundResourcesManager::Awake() {
    AResourcesManager::Awake();
    effects = LoadDictionary<engine::AudioClip>(EFFECTS_FOLDER, "effects");
    musics = LoadDictionary<engine::AudioClip>(MUSICS_FOLDER, "musics");
}

void SoundResourcesManager::RegisterContentChecks() {
    engine::ContentValidator::Register("Sounds/", [](const std::string& path, const std::filesystem::path&) {
        (void)engine::Resources::Load<engine::AudioClip>(path);
    });
}

}  // namespace Varnel::Pubkit
