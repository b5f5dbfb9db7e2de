/*
 * Fills the effect and music tables from their two folders when the component awakes, and
 * registers a separate validation step that fully decodes each sound.
 */
#include "framework/services/SoundResourcesManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/Resources.h"

namespace Varnel::Pubkit {

void SoundResourcesManager::Reflect(engine::TypeBuilder<SoundResourcesManager>&) {}

void SoundResourcesManager::Awake() {
    AResourcesManager::Awake();
    effects = LoadDictionary<engine::AudioClip>(EFFECTS_FOLDER, "effects");
    musics = LoadDictionary<engine::AudioClip>(MUSICS_FOLDER, "musics");
}

void SoundResourcesManager::RegisterContentChecks() {
    engine::ContentValidator::Register("Sounds/", [](const std::string& path, const std::filesystem::path& file) {
        // Loading reads only a stream's headers: the check decodes it all.
        std::shared_ptr<engine::AudioClip> clip = engine::Resources::Load<engine::AudioClip>(path);
        // A clip that did not load is passed over here. The extension is added back for the
        // message, so "Sounds/Effects/Hit" is reported as "Sounds/Effects/Hit.ogg".
        if (clip && !clip->LoadAudioData()) engine::ContentError(path + file.extension().string(), "", clip->loadError());
    });
}

}  // namespace Varnel::Pubkit
