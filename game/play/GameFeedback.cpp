#include "game/play/GameFeedback.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "framework/core/VNManager.h"
#include "framework/services/SoundManager.h"
#include "framework/services/VibrationManager.h"
#include "game/play/GameStage.h"

void GameFeedback::Reflect(engine::TypeBuilder<GameFeedback>& type) {
    type.Field("musicHome", &GameFeedback::musicHome).Field("musicGame", &GameFeedback::musicGame);
}

void GameFeedback::Awake() {
    VNBehaviour::Awake();
    gameObject().world()->Provide<GameFeedback>(*this);
    if (GameStage* stage = gameObject().world()->Find<GameStage>())
        stage->onStateChange.Add(this, &GameFeedback::OnGameStateChange);
}

void GameFeedback::PlayMusic(const std::string& song) {
    // A return to Home from Home (after a loss) keeps the track going instead of restarting it.
    if (song == _playing) return;
    Varnel::Pubkit::VNManager* framework = vnManager();
    if (!framework || !framework->soundManager) return;
    framework->soundManager->PlayMusic(song);
    if (framework->soundManager->musicSource()) _playing = song;
}

void GameFeedback::OnGameStateChange(States state) {
    Varnel::Pubkit::VibrationManager* haptics = Haptics();
    switch (state) {
        case States::Home: PlayMusic(musicHome); break;
        case States::Playing: PlayMusic(musicGame); break;
        case States::Win:
            PlayEffect("Win");
            if (haptics) haptics->Success();
            break;
        case States::Lose:
            PlayEffect("Lose");
            if (haptics) haptics->Failure();
            break;
        default: break;
    }
}

void GameFeedback::PlayEffect(const std::string& effect, engine::Transform* at, float volume) {
    Varnel::Pubkit::VNManager* framework = Varnel::Pubkit::VNManager::instance();
    if (!framework || !framework->soundManager) return;
    if (at) framework->soundManager->PlayEffect(effect, volume, 1, at, hearingDistance);
    else framework->soundManager->PlayEffect(effect, volume);
}

Varnel::Pubkit::VibrationManager* GameFeedback::Haptics() {
    Varnel::Pubkit::VNManager* framework = Varnel::Pubkit::VNManager::instance();
    return framework ? framework->vibrationManager.get() : nullptr;
}

void GameFeedback::HitPause(engine::World& world, float seconds) {
    GameFeedback* feedback = world.Find<GameFeedback>();
    if (!feedback || engine::Time::timeScale() != 1) return;
    engine::Time::setTimeScale(hitPauseScale);
    feedback->InvokeCallback(
        seconds,
        [] {
            // An ad that opened meanwhile owns the time scale now; leave it alone.
            if (engine::Time::timeScale() == hitPauseScale) engine::Time::setTimeScale(1);
        },
        true);
}
