#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "base/VNBehaviour.h"

namespace engine {
class LineRenderer;
}
class Door;

/// What opens a closed door: while the door on the same object is closed, an arc runs from the top
/// of the door to each of its inputs (levers, targets) that is still off, so a player standing at
/// the door sees what to look for. An input that is on, and every arc of an open door, is not drawn.
class DoorInputLines : public VNBehaviour {
    ENGINE_REFLECT(DoorInputLines, VNBehaviour)

    engine::Color color{1, 0.85f, 0.3f, 0.55f};
    float width = 0.08f;
    float doorHeight = 3.2f;   ///< where the arcs leave the door, above its origin
    float inputHeight = 1.6f;  ///< where they reach an input, above its origin
    float rise = 1.5f;         ///< how far the middle of an arc stands above the straight line

    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<Door> _door;
    std::vector<engine::Ref<engine::LineRenderer>> _lines;  ///< one per input, in the door's order
};
