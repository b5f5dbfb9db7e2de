#pragma once

#include "engine/core/Ref.h"
#include "game/play/GameStage.h"

class Map;
class MenuGame;
class MenuHome;
class MenuLose;
class MenuWin;

/// The game's state machine: home screen, play, lose screen, win screen. It shows exactly one of
/// the four menus for each state, rebuilds the map on every entry into Home, reports each level's
/// start and end to the framework and raises the saved level on a win.
class Game : public GameStage {
    ENGINE_REFLECT(Game, GameStage)
    using States = ::States;

    engine::Ref<MenuGame> menuGame;
    engine::Ref<MenuHome> menuHome;
    engine::Ref<MenuLose> menuLose;
    engine::Ref<MenuWin> menuWin;

    /// Runs the transition to `value`; assigning the current state does nothing.
    void setState(States value);
    Map* map() const;
    engine::Transform* mapRoot() const override;
    engine::Joystick* joystick() const override;

    void Awake() override;
    void Start() override;
    /// Ends the level as won, only while playing.
    void Win();
    /// Ends the level as lost, only while playing.
    void Lose();
    void LoseAfter(float delay) override;
    /// Destroys the current map and builds the one chosen for the level.
    void Reset();
    void HideAllMenus();

private:
    engine::Ref<Map> _map;
    engine::RoutineHandle _lossTimer;
};
