#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

/// The tints of a control's picture in each of its states.
struct ColorBlock {
    ENGINE_REFLECT(ColorBlock, engine::NoBase)
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

/// A control that can be switched off (`interactable`) and tints its target graphic by state:
/// normal, pressed while a pointer holds it, disabled when not interactable.
class Selectable : public UIBehaviour {
    ENGINE_REFLECT(Selectable, engine::Behaviour)
public:
    /// The picture to tint; the Graphic on the same object when left empty.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    bool interactable() const { return _interactable; }
    void setInteractable(bool interactable);
    /// Interactable, enabled and on an active object.
    bool IsInteractable() const;
    bool isPressed() const { return _pressed; }

    /// Every press of a button and flip of a toggle (by a pointer or by a script), as it happens:
    /// what a recording of the player's input listens to.
    static inline StaticEvent<Selectable&> OnAnyPress;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

protected:
    void ApplyTint();

private:
    bool _interactable = true;
    bool _pressed = false;
};

}  // namespace engine
