#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

/// Which axes a joystick reports.
enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };
template <> struct EnumTraits<AxisOptions> { static const EnumInfo& Info(); };

/// An on-screen joystick. A pointer that goes down on it (on a raycast target of its object or
/// of a child) takes hold of it; from then on the direction follows that pointer only, relative
/// to the centre of `background`, until the pointer is lifted, the joystick is reset or disabled.
/// The direction's x is the sideways and y the forward deflection, each in -1..1, its length at
/// most 1; deflections of at most `deadZone` (a fraction of the radius) read as zero, and the
/// direction is zero while nothing holds the joystick.
class Joystick : public UIBehaviour {
    ENGINE_REFLECT(Joystick, engine::Behaviour)
public:
    /// How far the handle travels, as a fraction of the background's radius.
    float handleRange = 1;
    /// Deflections up to this fraction of the radius count as none; 0..1.
    float deadZone = 0;
    AxisOptions axisOptions = AxisOptions::Both;
    /// The area whose centre and half-size define the deflection; the joystick's own rectangle
    /// when left empty.
    Ref<RectTransform> background;
    /// Moved to show the deflection (its anchored position), if set.
    Ref<RectTransform> handle;

    Vector2 Direction() const { return _input; }
    float Horizontal() const { return _input.x; }
    float Vertical() const { return _input.y; }
    /// Whether a pointer holds the joystick.
    bool isHeld() const { return _pointerId >= 0; }

    /// Centres the handle, zeroes the direction and lets go of the pointer holding it: a pointer
    /// still down from before must be lifted and put down again to move it.
    void Reset();
    /// Sets the reading as a finger held there would, without a pointer (replays set what a
    /// recording read, exactly); a direction longer than 1 is shortened to 1.
    void SetDirection(Vector2 direction);

    void OnDisable() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

private:
    const RectTransform* area() const;
    Vector2 _input{0, 0};
    int _pointerId = -1;
};

}  // namespace engine
