#pragma once

#include <string>

#include "base/VNBehaviour.h"
#include "game/play/GameStates.h"

namespace engine {
class Transform;
class World;
}
namespace Varnel::Pubkit {
class VibrationManager;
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

    /// Metres within which a positioned effect is heard. The listener rides on the camera, some 16 m
    /// from the player, so this reaches across the screen; the template's roll-off keeps effects near
    /// the player at full volume.
    static constexpr float hearingDistance = 40;

    /// Plays the effect `effect` through `world`'s sound manager (plain stereo), or positioned on `at`
    /// when it is given. Attached to `at`, the effect ends when `at` is destroyed: give a place that
    /// outlives the clip. Silent when `world` has no framework.
    static void PlayEffect(engine::World* world, const std::string& effect, engine::Transform* at = nullptr,
                           float volume = 1);
    /// `world`'s haptics, or null when it has no framework.
    static Varnel::Pubkit::VibrationManager* Haptics(engine::World* world);

    /// Game time slowed to `hitPauseScale` for `seconds` of real time: a hit that matters lands
    /// with a beat of stillness. Nothing happens while game time is already held (an ad, another
    /// pause) or in a World without the game's feedback.
    static void HitPause(engine::World& world, float seconds = hitPauseSeconds);
    static constexpr float hitPauseSeconds = 0.07f;
    static constexpr float hitPauseScale = 0.1f;

private:
    void PlayMusic(const std::string& song);
    std::string _playing;
};
