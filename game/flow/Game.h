#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"
#include "game/flow/GameStates.h"

class Map;
class MenuGame;
class MenuHome;
class MenuLose;
class MenuWin;

/// The game's state machine: home screen, play, lose screen, win screen. It shows exactly one of
/// the four menus for each state, rebuilds the map on every entry into Home, reports each level's
/// start and end to the framework and raises the saved level on a win.
class Game : public VNBehaviour {
    ENGINE_REFLECT(Game, VNBehaviour)
    using States = ::States;

    engine::Ref<MenuGame> menuGame;
    engine::Ref<MenuHome> menuHome;
    engine::Ref<MenuLose> menuLose;
    engine::Ref<MenuWin> menuWin;
    /// Carries the new state; raised inside the assignment, before the state's own steps.
    engine::Event<States> onStateChange;

    States state() const { return _state; }
    /// Runs the transition to `value`; assigning the current state does nothing.
    void setState(States value);
    Map* map() const;

    void Awake() override;
    void Start() override;
    /// Ends the level as won, only while playing.
    void Win();
    /// Ends the level as lost, only while playing.
    void Lose();
    /// Loses the current attempt `delay` seconds of game time from now, unless it has ended by
    /// then: any change of state stops the timer, so it can never end a later attempt.
    void LoseAfter(float delay);
    /// Destroys the current map and builds the one chosen for the level.
    void Reset();
    void HideAllMenus();

private:
    States _state = States::None;
    engine::Ref<Map> _map;
    engine::RoutineHandle _lossTimer;
};
