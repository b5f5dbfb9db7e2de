#pragma once

#include <functional>

#include "game/flow/GameStates.h"

class Game;
namespace engine {
class Object;
}

/// Whether the level is in play, as the state machine last announced it. A gameplay behaviour
/// binds one in Awake to the World's Game and reads it where it used to ask the state machine
/// every frame: the state is read once, then each change is told.
class PlayWatch {
public:
    /// Reads `game`'s state now and follows its changes while `owner` lives; `onChange`, if
    /// given, runs with the new state at each change. Without a Game the level is never in play.
    void Bind(Game* game, const engine::Object& owner, std::function<void(States)> onChange = {});
    bool playing() const { return _playing; }

private:
    bool _playing = false;
};
