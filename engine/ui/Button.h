#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A push button: a click through the event system (down and up over it) raises `onClick` when
/// it is interactable.
class Button : public Selectable {
    ENGINE_REFLECT(Button, engine::Selectable)
public:
    Event<> onClick;

    /// Clicks it as a pointer would, without the event system: for scripts that press a button by
    /// name. Does nothing when it is not interactable.
    void Press();

    void OnPointerClick(const PointerEventData& event) override;
};

}  // namespace engine
