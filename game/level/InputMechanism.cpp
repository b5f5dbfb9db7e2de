/*
 * Flips a two-state switch, traces the new state, then raises the event with that same value.
 */
#include "game/level/InputMechanism.h"

#include "game/play/LevelTrace.h"

void InputMechanism::Reflect(engine::TypeBuilder<InputMechanism>&) {}

void InputMechanism::SwitchState() {
    _state = !_state;
    LevelTrace::Record("switch", {{"object", gameObject().name()}, {"state", _state}});
    OnStateChange.Invoke(_state);
}
