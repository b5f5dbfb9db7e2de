#include "game/level/InputMechanism.h"

void InputMechanism::Reflect(engine::TypeBuilder<InputMechanism>&) {}

void InputMechanism::SwitchState() {
    _state = !_state;
    OnStateChange.Invoke(_state);
}
