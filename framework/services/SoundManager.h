#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/content/Template.h"
#include "engine/core/Ref.h"
#include "framework/core/BaseManager.h"

namespace engine {
class AudioClip;
class AudioSource;
class Transform;
}  // namespace engine

namespace Varnel::Pubkit {

class SoundElement;
class SoundResourcesManager;

/// The game's sound effects and its one music track, obeying the configuration and the player's
/// switches. Each effect name and play key has its own reusable player with a minimum interval
/// between two starts; music plays on one looping player, paused around full-screen ads.
class SoundManager : public BaseManager {
    ENGINE_REFLECT(SoundManager, BaseManager)

    /// The options of one effect start.
    struct SoundEffectSetup {
        float delta = 0.03f;  ///< minimum game-clock seconds before the same player starts again
        std::string key;      ///< appended to the effect name to form the player's table key
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        engine::Transform* spacialParent = nullptr;  ///< set: the player follows it, positioned in 3D
        float spacialMaxDistance = 10;
    };

    std::shared_ptr<engine::Template> pfSoundElement;

    void Awake() override;

    void PlayEffect(const std::string& song, float volume = 1, const std::string& key = "", float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, const std::string& key = "",
                    float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, bool loop, const std::string& key = "",
                    float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, engine::Transform* spacialParent,
                    float spacialMaxDistance, bool loop = false, const std::string& key = "", float delta = 0.03f);
    /// The one effect routine every PlayEffect form ends in.
    void PlayEffect(const std::string& song, const SoundEffectSetup& setup);

    void PauseEffect(const std::string& key);
    void UnPauseEffect(const std::string& key);
    void StopEffect(const std::string& key);
    /// The player's audio source, or null (logged).
    engine::AudioSource* GetEffectAudioSource(const std::string& key);
    /// The clip of that name, or null when the table has none.
    std::shared_ptr<engine::AudioClip> GetEffectAudioClip(const std::string& song) const;
    std::shared_ptr<engine::AudioClip> GetMusicAudioClip(const std::string& song) const;

    /// Music enabled in the configuration and switched on by the player.
    bool CanMusic() const;
    void PlayMusic(const std::string& song, float volume = 0.5f);
    void PauseMusic();
    void UnPauseMusic();
    void StopMusic();
    /// Follows the player's music switch: resumes the music when on, pauses it when off.
    void CheckStartStopMusic();

    engine::AudioSource* musicSource() const;
    size_t effectPlayerCount() const { return _effects.size(); }
    SoundResourcesManager* resources() const;

private:
    engine::AudioSource* LoopingSource(const std::string& key) const;
    bool CanEffect() const;
    void DropDestroyedPlayers();
    SoundElement* CreatePlayer(const std::string& song, const std::string& tableKey);

    engine::Ref<engine::AudioSource> _audioSourceMusics;
    std::map<std::string, engine::Ref<SoundElement>> _effects;
    engine::Ref<SoundResourcesManager> _rc;
};

}  // namespace Varnel::Pubkit
