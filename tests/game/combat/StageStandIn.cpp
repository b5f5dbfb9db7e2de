/*
 * Holds the current state, announces its changes and keeps at most one loss pending.
 */
#include "tests/game/combat/StageStandIn.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/ui/Joystick.h"

void StageStandIn::Reflect(engine::TypeBuilder<StageStandIn>&) {}

void StageStandIn::Awake() {
    GameStage::Awake();
    gameObject().world()->Provide<GameStage>(*this);
}

void StageStandIn::setState(States value) {
    if (value == _state) return;
    _state = value;
    // The handle is emptied before listeners run, so a listener may ask for a new delayed loss.
    if (_lossTimer) StopRoutine(std::exchange(_lossTimer, {}));
    onStateChange.Invoke(value);
}

void StageStandIn::Lose() {
    if (_state == States::Playing) setState(States::Lose);
}

engine::Transform* StageStandIn::mapRoot() const {
    engine::GameObject* map = mapObject.get();
    return map ? &map->transform() : nullptr;
}

void StageStandIn::LoseAfter(float delay) {
    if (_lossTimer) return;
    _lossTimer = InvokeCallback(delay, [this] {
        // Cleared first, so that setState does not stop the routine it is called from.
        _lossTimer = {};
        Lose();
    });
}
