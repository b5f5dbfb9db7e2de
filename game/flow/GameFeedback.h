#pragma once

#include <string>

#include "game/base/VNBehaviour.h"
#include "game/flow/GameStates.h"

namespace engine {
class Transform;
}

/// What the player hears and feels around the game's states: the home and level music, the win
/// and lose jingles with their haptics. Also the one way the game's behaviours play a sound
/// effect by name (the clips of "Sounds/Effects").
class GameFeedback : public VNBehaviour {
    ENGINE_REFLECT(GameFeedback, VNBehaviour)

    std::string musicHome = "MusicHome";
    std::string musicGame = "MusicGame";

    void Awake() override;
    void OnGameStateChange(States state);

    /// Plays the effect `effect` (plain stereo), or positioned on `at` when it is given.
    static void PlayEffect(const std::string& effect, engine::Transform* at = nullptr, float volume = 1);

private:
    void PlayMusic(const std::string& song);
    std::string _playing;
};
