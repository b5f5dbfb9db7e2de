#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {

class Canvas;
class RectTransform;

/// Something drawn on a canvas in its RectTransform's rectangle. Its drawn colour is its authored
/// `color` times the tint a control puts on it (a button's pressed or disabled colour), so that
/// code setting `color` and a control's tint do not overwrite each other. Only graphics with
/// `raycastTarget` are seen by the event system.
class Graphic : public Behaviour {
    ENGINE_REFLECT(Graphic, engine::Behaviour)
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    /// The tint of a control, white unless a control sets one.
    const Color& tint() const { return _tint; }
    void setTint(const Color& tint) { _tint = tint; }
    /// What is drawn: colour times tint, channel by channel.
    Color drawnColor() const;

    RectTransform* rectTransform() const;
    /// The root canvas this graphic is drawn on, or null outside any canvas.
    Canvas* canvas() const;

private:
    Color _tint{1, 1, 1, 1};
};

}  // namespace engine
