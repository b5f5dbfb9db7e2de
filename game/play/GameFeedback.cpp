/*
 * Answers game state changes with music, jingles and haptics, and offers static helpers that take
 * a World. Awake provides this instance to its World, where HitPause looks it up, and subscribes
 * to GameStage. PlayEffect and Haptics need no instance, only the services in the World.
 */
#include "game/play/GameFeedback.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "framework/services/SoundManager.h"
#include "framework/services/VibrationManager.h"
#include "game/play/GameStage.h"

void GameFeedback::Reflect(engine::TypeBuilder<GameFeedback>& type) {
    type.Field("musicHome", &GameFeedback::musicHome).Field("musicGame", &GameFeedback::musicGame);
}

void GameFeedback::Awake() {
    VNBehaviour::Awake();
    gameObject().world()->Provide<GameFeedback>(*this);
    // A stage that is not found at this moment is not looked for later, and state changes then go
    // unheard.
    if (GameStage* stage = gameObject().world()->Find<GameStage>())
        stage->onStateChange.Add(this, &GameFeedback::OnGameStateChange);
}

void GameFeedback::PlayMusic(const std::string& song) {
    // A return to Home from Home (after a loss) keeps the track going instead of restarting it.
    if (song == _playing) return;
    auto* sound = gameObject().world()->Find<Varnel::Pubkit::SoundManager>();
    if (!sound) return;
    sound->PlayMusic(song);
    // Remembered only when there is a music source; otherwise the same song is tried again at the
    // next state change that asks for it.
    if (sound->musicSource()) _playing = song;
}

void GameFeedback::OnGameStateChange(States state) {
    Varnel::Pubkit::VibrationManager* haptics = Haptics(gameObject().world());
    switch (state) {
        case States::Home: PlayMusic(musicHome); break;
        case States::Playing: PlayMusic(musicGame); break;
        case States::Win:
            PlayEffect(gameObject().world(), "Win");
            if (haptics) haptics->Success();
            break;
        case States::Lose:
            PlayEffect(gameObject().world(), "Lose");
            if (haptics) haptics->Failure();
            break;
        default: break;
    }
}

void GameFeedback::PlayEffect(engine::World* world, const std::string& effect, engine::Transform* at, float volume) {
    auto* sound = world ? world->Find<Varnel::Pubkit::SoundManager>() : nullptr;
    if (!sound) return;
    if (at) sound->PlayEffect(effect, volume, 1, at, hearingDistance);
    else sound->PlayEffect(effect, volume);
}

Varnel::Pubkit::VibrationManager* GameFeedback::Haptics(engine::World* world) {
    return world ? world->Find<Varnel::Pubkit::VibrationManager>() : nullptr;
}

void GameFeedback::HitPause(engine::World& world, float seconds) {
    GameFeedback* feedback = world.Find<GameFeedback>();
    // A second hit during a pause finds the scale at 0.1 and returns, so pauses neither stack nor
    // grow longer.
    if (!feedback || engine::Time::timeScale() != 1) return;
    engine::Time::setTimeScale(hitPauseScale);
    // The wait is real time: on the slowed clock 0.07 seconds would last 0.7.
    feedback->InvokeCallback(
        seconds,
        [] {
            // An ad that opened meanwhile owns the time scale now; leave it alone.
            if (engine::Time::timeScale() == hitPauseScale) engine::Time::setTimeScale(1);
        },
        true);
}
