#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace engine {

/// What a tween changes on its target. Two tweens on one target whose channels overlap would
/// fight, so a new one kills the old.
enum TweenChannel : uint8_t {
    kChannelNone = 0,
    kChannelScaleX = 1,
    kChannelScaleY = 2,
    kChannelScaleZ = 4,
    kChannelScale = kChannelScaleX | kChannelScaleY | kChannelScaleZ,
    kChannelPosition = 8,
    kChannelRotation = 16,
};

enum class TweenKind : uint8_t { Scale, ScaleAxis, Move, LocalMove, LocalRotate, ShakeRotation, Value };

/// How the directions of a shake follow each other.
enum class ShakeMode : uint8_t {
    Full,      ///< each direction turns away from the reverse of the last by up to `randomness` degrees
    Harmonic,  ///< back and forth about one direction, with a quarter of the randomness
};

/// The state of one running tween, owned by the TweenSystem and watched by Tween handles.
struct TweenData {
    TweenKind kind = TweenKind::Value;
    uint8_t channels = kChannelNone;
    bool hasTarget = false;
    bool realtime = false;
    bool started = false;   // start value taken after the delay
    bool finished = false;  // done or killed; removed at the end of the update
    int axis = 0;
    Ease ease = kDefaultEase;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;
    Ref<Transform> target;

    Vector3 from{0}, to{0};
    Quaternion fromRotation{1, 0, 0, 0};
    Vector3 rotationAxis{0, 0, 1};
    float rotationAngle = 0;       // radians, the shortest way from fromRotation to the goal
    Quaternion toRotation{1, 0, 0, 0};
    std::vector<Vector3> shakeKeys;  // Euler offsets in degrees at equal steps; the last is zero
    std::function<void(float)> onValue;
    std::function<void()> onComplete;

    /// Reads the start value from the target.
    void Capture();
    /// Writes the value at eased progress `eased` (0 start, 1 end; may overshoot).
    void Apply(float eased);
};

}  // namespace engine
