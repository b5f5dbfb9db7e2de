#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace engine {

class Canvas;
class Graphic;

/// One element under a screen point, as the event system reports it. Valid for the frame it
/// was made in.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Vector2 screenPosition{0, 0};
    int sortingOrder = 0;  ///< of the canvas
    int depth = 0;         ///< draw order inside the canvas; higher is drawn later, on top

    const std::string& tag() const { return gameObject->tag(); }
};

}  // namespace engine
