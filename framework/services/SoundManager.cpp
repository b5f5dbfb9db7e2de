/*
 * Starts effects and music after checking both the configuration and the player's switch. An
 * effect request passes through one routine that finds the clip, then finds or creates a player in
 * a table keyed by effect name plus caller key, and refuses a start that comes too soon. Players
 * can be moved under other objects and destroyed with them, so the table is cleaned both by a
 * destruction callback and before each effect request. Music uses a single source, created by the
 * first permitted request and reused afterwards.
 */
#include "framework/services/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/core/VNDataManager.h"
#include "framework/core/VNConfig.h"
#include "framework/services/SoundElement.h"
#include "framework/services/SoundResourcesManager.h"

namespace Varnel::Pubkit {

void SoundManager::Reflect(engine::TypeBuilder<SoundManager>& type) {
    type.Field("pfSoundElement", &SoundManager::pfSoundElement);
}

void SoundManager::Awake() {
    EnterSlot<SoundManager>(*this);
    // The clip tables live in a component on a child object, whose own Awake fills them. Until _rc
    // is set, both clip lookups return null.
    engine::GameObject* holder = gameObject().world()->CreateGameObject("SoundResourcesManager", &gameObject());
    _rc = holder->AddComponent<SoundResourcesManager>();
}

// The short forms set only the options they take and leave the rest at the struct's defaults; here
// pitch stays 1 and the effect does not loop.
void SoundManager::PlayEffect(const std::string& song, float volume, const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, const std::string& key,
                              float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, bool loop, const std::string& key,
                              float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.loop = loop;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

// A null spacialParent is accepted and gives the same start as the form without one;
// spacialMaxDistance is then ignored.
void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, engine::Transform* spacialParent,
                              float spacialMaxDistance, bool loop, const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.spacialParent = spacialParent;
    setup.spacialMaxDistance = spacialMaxDistance;
    setup.loop = loop;
    setup.key = key;
    setup.delta = delta;
    PlayEffect(song, setup);
}

engine::AudioSource* SoundManager::musicSource() const { return _audioSourceMusics.get(); }
SoundResourcesManager* SoundManager::resources() const { return _rc.get(); }

// Both the feature and the player's switch must be on. A missing configuration or data manager
// counts as off, so nothing sounds before they exist.
bool SoundManager::CanEffect() const {
    const VNConfig* config = frameworkConfig();
    if (!config || !config->SoundEffect) return false;
    VNDataManager* data = FindManager<VNDataManager>();
    return data && data->GetSoundEffect();
}

bool SoundManager::CanMusic() const {
    const VNConfig* config = frameworkConfig();
    if (!config || !config->SoundMusic) return false;
    VNDataManager* data = FindManager<VNDataManager>();
    return data && data->GetSoundMusic();
}

// Also drops players whose destruction is only pending: they are still reachable, but a sound
// started on one would be lost with it. Erase returns the next iterator, which keeps the loop
// valid.
void SoundManager::DropDestroyedPlayers() {
    for (auto it = _effects.begin(); it != _effects.end();)
        it = it->second && !it->second->gameObject().isDestroyPending() ? std::next(it) : _effects.erase(it);
}

SoundElement* SoundManager::CreatePlayer(const std::string& song, const std::string& tableKey) {
    engine::GameObject* object = nullptr;
    if (pfSoundElement) object = engine::Instantiate(*pfSoundElement, &transform());
    SoundElement* player = object ? object->GetComponent<SoundElement>() : nullptr;
    if (!player) {
        // Without a usable template a plain player still lets the effect sound.
        if (object) engine::Destroy(object);
        object = gameObject().world()->CreateGameObject("", &gameObject());
        player = object->AddComponent<SoundElement>();
    }
    // A template may bring its source assigned or merely attached; otherwise one is added with
    // playOnAwake off, so that it waits for an explicit start.
    if (!player->audioSource) {
        auto* source = object->GetComponent<engine::AudioSource>();
        if (!source) {
            source = object->AddComponent<engine::AudioSource>();
            source->playOnAwake = false;
        }
        player->audioSource = source;
    }
    object->setName("AudioSourceEffects-" + song);
    // A player moved under a spatial parent can outlive this manager, so the callback holds a
    // reference it can test instead of a bare pointer.
    engine::Ref<SoundManager> self(this);
    player->onDestroyAction = [self, tableKey, player] {
        if (!self) return;
        auto it = self->_effects.find(tableKey);
        // By the time a dying player reports, DropDestroyedPlayers may have removed it and a new
        // player may hold the same key. Comparing the pointers keeps that new entry in the table.
        if (it != self->_effects.end() && it->second.get() == player) self->_effects.erase(it);
    };
    _effects[tableKey] = player;
    return player;
}

void SoundManager::PlayEffect(const std::string& song, const SoundEffectSetup& setup) {
    DropDestroyedPlayers();
    // Tested before the clip lookup, so a muted game does not log missing effects.
    if (!CanEffect()) return;
    std::shared_ptr<engine::AudioClip> clip = GetEffectAudioClip(song);
    if (!clip) {
        engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + song);
        return;
    }
    // Effect "Hit" with key "A" gives "HitA". PauseEffect, UnPauseEffect, StopEffect and
    // GetEffectAudioSource expect this whole string, not the caller key alone.
    const std::string tableKey = song + setup.key;
    const double now = engine::Time::time();
    auto found = _effects.find(tableKey);
    SoundElement* player = found != _effects.end() ? found->second.get() : nullptr;
    // With delta 0.03, a start at 10.00 sets the limit to 10.03: a request at 10.02 is dropped
    // without a log, and one at 10.03 or later plays. Different keys have separate limits.
    if (player && now < player->time) return;
    if (!player) player = CreatePlayer(song, tableKey);
    player->time = now + setup.delta;
    engine::AudioSource* source = player->audioSource.get();
    if (!source) return;
    source->volume = setup.volume;
    source->pitch = setup.pitch;
    // The local position is zeroed after reparenting so that the sound comes from the parent's own
    // position.
    if (setup.spacialParent) {
        player->transform().SetParent(setup.spacialParent, false);
        player->transform().setLocalPosition({0, 0, 0});
        source->maxDistance = setup.spacialMaxDistance;
        source->spatialBlend = 1;
        source->rolloffMode = engine::AudioRolloffMode::Custom;
    }
    if (setup.loop) {
        // Only this branch gives the source a clip and sets its loop flag, which LoopingSource
        // requires before an effect can be paused or resumed.
        source->setClip(clip);
        source->loop = true;
        source->Play();
    } else {
        source->PlayOneShot(clip);
    }
}

// The looping player of a started effect: null, with no word, for an effect never started; null and
// logged for one without a player or that does not loop.
engine::AudioSource* SoundManager::LoopingSource(const std::string& key) const {
    auto it = _effects.find(key);
    if (it == _effects.end()) return nullptr;
    engine::AudioSource* source = it->second ? it->second->audioSource.get() : nullptr;
    if (source && source->loop) return source;
    engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING " + key);
    return nullptr;
}

void SoundManager::PauseEffect(const std::string& key) {
    if (engine::AudioSource* source = LoopingSource(key)) source->Pause();
}

void SoundManager::UnPauseEffect(const std::string& key) {
    if (engine::AudioSource* source = LoopingSource(key)) source->UnPause();
}

// Unlike pausing, stopping does not require a looping source, and a key that was never started is
// logged.
void SoundManager::StopEffect(const std::string& key) {
    auto it = _effects.find(key);
    if (it != _effects.end() && it->second && it->second->audioSource) it->second->audioSource->Stop();
    else engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + key);
}

engine::AudioSource* SoundManager::GetEffectAudioSource(const std::string& key) {
    auto it = _effects.find(key);
    if (it != _effects.end() && it->second && it->second->audioSource) return it->second->audioSource.get();
    engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + key);
    return nullptr;
}

// Uses find because indexing the map would insert an empty entry for an unknown name. Null can
// also mean that the tables are not there yet.
std::shared_ptr<engine::AudioClip> SoundManager::GetEffectAudioClip(const std::string& song) const {
    if (!_rc) return nullptr;
    auto it = _rc->effects.find(song);
    return it == _rc->effects.end() ? nullptr : it->second;
}

std::shared_ptr<engine::AudioClip> SoundManager::GetMusicAudioClip(const std::string& song) const {
    if (!_rc) return nullptr;
    auto it = _rc->musics.find(song);
    return it == _rc->musics.end() ? nullptr : it->second;
}

void SoundManager::PlayMusic(const std::string& song, float volume) {
    // A request made while music is off is dropped, not remembered for later.
    if (!CanMusic()) return;
    if (!_audioSourceMusics) {
        engine::GameObject* object = gameObject().world()->CreateGameObject("AudioSourceMusics", &gameObject());
        auto* source = object->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->loop = true;
        _audioSourceMusics = source;
    }
    std::shared_ptr<engine::AudioClip> clip = GetMusicAudioClip(song);
    // An unknown name leaves the source untouched, so the track already playing goes on.
    if (!clip) {
        engine::Log::Error("[SOUNDMANAGER] MUSIC NOT FOUND " + song);
        return;
    }
    _audioSourceMusics->setClip(clip);
    _audioSourceMusics->volume = volume;
    _audioSourceMusics->Play();
}

void SoundManager::PauseMusic() {
    if (_audioSourceMusics) _audioSourceMusics->Pause();
}

void SoundManager::UnPauseMusic() {
    // The switch is checked again here because the player may have turned music off during the
    // pause.
    if (_audioSourceMusics && CanMusic()) _audioSourceMusics->UnPause();
}

void SoundManager::StopMusic() {
    // Clears the clip but keeps the source, so the next PlayMusic reuses it.
    if (_audioSourceMusics) _audioSourceMusics->setClip(nullptr);
}

// Does nothing until a first track has created the source. Without a data manager the music is
// paused.
void SoundManager::CheckStartStopMusic() {
    if (!_audioSourceMusics) return;
    VNDataManager* data = FindManager<VNDataManager>();
    if (data && data->GetSoundMusic()) _audioSourceMusics->UnPause();
    else _audioSourceMusics->Pause();
}

}  // namespace Varnel::Pubkit
