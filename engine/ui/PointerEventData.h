#pragma once

#include "engine/math/Math.h"

namespace engine {

/// One pointer's event as the event system hands it to a control, in screen pixels.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};
    Vector2 pressPosition{0, 0};  ///< where the pointer went down
    Vector2 delta{0, 0};          ///< movement since the last event of this pointer
};

}  // namespace engine
