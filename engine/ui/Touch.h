#pragma once

#include "engine/math/Math.h"

namespace engine {

/// Where a touch is in its life during this frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger (or the mouse) on the screen during this frame, in screen pixels.
struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};  ///< movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
