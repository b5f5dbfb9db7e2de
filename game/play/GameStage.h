#pragma once

#include "base/VNBehaviour.h"
#include "engine/core/Event.h"
#include "game/play/GameStates.h"

namespace engine {
class Joystick;
class Transform;
}  // namespace engine

/// The state machine as the behaviours of a level see it: the state and its changes, the map in
/// play, the stick that steers the player and the delayed loss of an attempt. Game is the one
/// state machine; it provides itself to the World under this name as well as its own, so that
/// combat and the player depend on this layer and not on the menus, the map series and the
/// framework's level reports.
class GameStage : public VNBehaviour {
    ENGINE_REFLECT(GameStage, VNBehaviour)

    /// Carries the new state; raised inside the assignment, before the state's own steps.
    engine::Event<States> onStateChange;

    States state() const { return _state; }
    /// The root of the map in play, under which the level's effects and bullets go; null when
    /// no map is built.
    virtual engine::Transform* mapRoot() const = 0;
    /// The in-game menu's stick that steers the player, or null.
    virtual engine::Joystick* joystick() const = 0;
    /// Loses the current attempt `delay` seconds of game time from now, unless it has ended by
    /// then: any change of state stops the timer, so it can never end a later attempt.
    virtual void LoseAfter(float delay) = 0;

protected:
    States _state = States::None;
};
