#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

/// A control that takes pointer events from the event system. The event system hands a pointer
/// that goes down to the nearest control at or above the topmost element under it; that control
/// then gets the pointer's drags and its release, and a click when the release is over it again.
class UIBehaviour : public Behaviour {
public:
    virtual void OnPointerDown(const PointerEventData& /*event*/) {}
    virtual void OnDrag(const PointerEventData& /*event*/) {}
    virtual void OnPointerUp(const PointerEventData& /*event*/) {}
    virtual void OnPointerClick(const PointerEventData& /*event*/) {}
};

}  // namespace engine
