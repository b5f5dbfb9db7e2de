#pragma once

#include <functional>

#include "game/play/GameStates.h"

class GameStage;
namespace engine {
class Object;
}

/// Whether the level is in play, as the state machine last announced it. A gameplay behaviour
/// binds one in Awake to the World's state machine and reads it where it used to ask the state
/// machine every frame: the state is read once, then each change is told.
class PlayWatch {
public:
    /// Reads `stage`'s state now and follows its changes while `owner` lives; `onChange`, if
    /// given, runs with the new state at each change. Without a state machine the level is never
    /// in play.
    void Bind(GameStage* stage, const engine::Object& owner, std::function<void(States)> onChange = {});
    bool playing() const { return _playing; }

private:
    bool _playing = false;
};
