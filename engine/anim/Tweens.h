#pragma once

#include <functional>

#include "engine/anim/Tween.h"
#include "engine/anim/TweenData.h"
#include "engine/math/Math.h"

namespace engine {

class Transform;

/// Makes tweens on transforms. Each starts from the target's current value, runs `duration`
/// seconds of game time with the default ease (OutQuad) unless its handle says otherwise, and
/// takes over from any tween already changing the same property of the same target. A tween
/// whose target is destroyed ends silently. Targets outside a World get no tween.
class Tweens {
public:
    /// Local scale to `to`.
    static Tween Scale(Transform& target, const Vector3& to, float duration);
    /// One axis of the local scale (0 x, 1 y, 2 z) to `to`; the other axes are left free.
    static Tween ScaleAxis(Transform& target, int axis, float to, float duration);
    static Tween ScaleX(Transform& target, float to, float duration) { return ScaleAxis(target, 0, to, duration); }
    static Tween ScaleY(Transform& target, float to, float duration) { return ScaleAxis(target, 1, to, duration); }
    static Tween ScaleZ(Transform& target, float to, float duration) { return ScaleAxis(target, 2, to, duration); }
    /// World position to `to`.
    static Tween Move(Transform& target, const Vector3& to, float duration);
    static Tween LocalMove(Transform& target, const Vector3& to, float duration);
    /// Local rotation to the Euler angles `degrees`, the shortest way round.
    static Tween LocalRotate(Transform& target, const Vector3& degrees, float duration);
    /// Shakes the local rotation about its start and puts it back exactly at the end.
    /// `strength` is the largest angle per axis in degrees; `vibrato` the number of shakes per
    /// second; `randomness` 0..180 degrees of turn between the directions of two shakes; with
    /// `fadeOut` the shakes die down to nothing.
    static Tween ShakeRotation(Transform& target, float duration, const Vector3& strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true, ShakeMode mode = ShakeMode::Full);
    /// A number from `from` to `to`, given to `onValue` every frame; belongs to no target.
    static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);

    /// Stops every tween on `target`; with `complete` each jumps to its end and calls its
    /// completion callback first, without it no callback runs. Answers how many were stopped.
    static int Kill(Transform& target, bool complete = false);
    /// Tweens running in the current World.
    static size_t activeCount();
};

}  // namespace engine
