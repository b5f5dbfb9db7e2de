#pragma once

#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// An on/off switch: a click flips `isOn`; every change of `isOn` (by click or by code) raises
/// `onValueChanged` with the new value, except through SetIsOnWithoutNotify. Its `graphic` (the
/// check mark, or a switch's lit track) is shown exactly while it is on, and its `knob`, when it
/// has one, sits at the right end of its parent while it is on and at the left end while off, so
/// that the state reads at a glance without telling colours apart.
class Toggle : public Selectable {
    ENGINE_REFLECT(Toggle, engine::Selectable)
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;
    Ref<RectTransform> knob;

    bool isOn() const { return _isOn; }
    /// Raises onValueChanged when the value changes.
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    /// Flips it as a click does, without the event system: for scripts. Does nothing when it is
    /// not interactable.
    void Press();

    void OnEnable() override;
    void OnPointerClick(const PointerEventData& event) override;

    /// Puts a switch's knob at the right end of its parent (on) or the left end (off), as far in
    /// from that end as its authored horizontal position says.
    static void PlaceKnob(RectTransform& knob, bool on);

private:
    void ShowGraphic();
    bool _isOn = true;
};

}  // namespace engine
