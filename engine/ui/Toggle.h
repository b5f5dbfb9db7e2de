#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// An on/off switch: a click flips `isOn`; every change of `isOn` (by click or by code) raises
/// `onValueChanged` with the new value, except through SetIsOnWithoutNotify. Its `graphic` (the
/// check mark) is shown exactly while it is on.
class Toggle : public Selectable {
    ENGINE_REFLECT(Toggle, engine::Selectable)
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;

    bool isOn() const { return _isOn; }
    /// Raises onValueChanged when the value changes.
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    /// Flips it as a click does, without the event system: for scripts. Does nothing when it is
    /// not interactable.
    void Press();

    void OnEnable() override;
    void OnPointerClick(const PointerEventData& event) override;

private:
    void ShowGraphic();
    bool _isOn = true;
};

}  // namespace engine
