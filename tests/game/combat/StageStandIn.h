#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Joystick.h"
#include "game/play/GameStage.h"

/// A stand-in for the state machine, as combat and the player see it: a state that changes
/// when a test says so, the map object under it, the stick it is given and the delayed loss.
/// No menus, no map series, no framework.
class StageStandIn : public GameStage {
    ENGINE_REFLECT(StageStandIn, GameStage)

    /// The object the level's things live under, a child of this one as in the game.
    engine::Ref<engine::GameObject> mapObject;
    engine::Ref<engine::Joystick> stick;

    void Awake() override;
    /// Raises the change unless the state is already `value`; any change stops the loss timer.
    void setState(States value);
    /// Ends the attempt as lost, in play only.
    void Lose();
    engine::GameObject* map() const { return mapObject.get(); }

    engine::Transform* mapRoot() const override;
    engine::Joystick* joystick() const override { return stick.get(); }
    /// One loss per attempt: a second request while one is pending changes nothing.
    void LoseAfter(float delay) override;

private:
    engine::RoutineHandle _lossTimer;
};
