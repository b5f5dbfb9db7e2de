#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/level/InputMechanism.h"
#include "tests/support/TestWorld.h"

namespace level_testing {

/// A new object with one component whose fields `setup` fills before its Awake runs (as
/// content would), then activated.
template <class T>
T* Build(testing_support::TestWorld& test, const std::string& name, const std::function<void(T&)>& setup = {},
         engine::GameObject* parent = nullptr) {
    engine::GameObject* object = test.Create(name, parent);
    object->SetActive(false);
    T* component = object->AddComponent<T>();
    if (setup) setup(*component);
    object->SetActive(true);
    return component;
}

/// A plain input, flipped by hand.
class Switch : public InputMechanism {
    ENGINE_REFLECT(Switch, InputMechanism)
};
inline void Switch::Reflect(engine::TypeBuilder<Switch>&) {}

}  // namespace level_testing
