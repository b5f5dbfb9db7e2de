/*
 * Computes what a tween writes to its target. Capture stores the start value and Apply blends from
 * it to the goal, so Capture must come first. Both leave a target that is gone alone.
 */
#include "engine/anim/TweenData.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TweenData::Capture() {
    Transform* t = target.get();
    if (!t) return;
    switch (kind) {
        case TweenKind::Scale: from = t->localScale(); break;
        case TweenKind::ScaleAxis: from.x = t->localScale()[axis]; break;
        case TweenKind::Move: from = t->position(); break;
        case TweenKind::LocalMove: from = t->localPosition(); break;
        case TweenKind::LocalRotate: {
            fromRotation = t->localRotation();
            // The turn in the start's own space, so fromRotation * delta is the goal.
            Quaternion delta = glm::inverse(fromRotation) * toRotation;
            // A quaternion and its negative are the same rotation: a turn of 270 degrees becomes
            // 90 the other way.
            if (delta.w < 0) delta = -delta;  // the shortest way round
            // Rounding can push w * w just above 1, and the root would then be NaN.
            float sinHalf = std::sqrt(std::max(0.0f, 1 - delta.w * delta.w));
            rotationAngle = 2 * std::atan2(sinHalf, delta.w);
            // A turn of almost nothing has no usable axis, so any unit vector will do.
            rotationAxis = sinHalf > 1e-6f ? Vector3(delta.x, delta.y, delta.z) / sinHalf : Vector3(0, 0, 1);
            break;
        }
        case TweenKind::ShakeRotation: fromRotation = t->localRotation(); break;
        case TweenKind::Value: break;
    }
}

namespace {

// Runs in straight lines from zero through the keys. With 4 keys, progress 0.375 gives position
// 1.5, halfway from keys[0] to keys[1].
Vector3 ShakeOffset(const std::vector<Vector3>& keys, float progress) {
    if (keys.empty()) return Vector3(0);
    float position = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(keys.size());
    // At progress 1 the position equals the key count, so the index is held at the last key.
    size_t segment = std::min(static_cast<size_t>(position), keys.size() - 1);
    float local = std::min(1.0f, position - static_cast<float>(segment));
    Vector3 previous = segment == 0 ? Vector3(0) : keys[segment - 1];
    return previous + (keys[segment] - previous) * local;
}

}  // namespace

void TweenData::Apply(float eased) {
    // Handled before the target check, because it writes through the callback alone.
    if (kind == TweenKind::Value) {
        if (onValue) onValue(from.x + (to.x - from.x) * eased);
        return;
    }
    Transform* t = target.get();
    if (!t) return;
    switch (kind) {
        case TweenKind::Scale: t->setLocalScale(from + (to - from) * eased); break;
        case TweenKind::ScaleAxis: {
            // Read afresh each time, so the other two axes keep what others set.
            Vector3 scale = t->localScale();
            scale[axis] = from.x + (to.x - from.x) * eased;
            t->setLocalScale(scale);
            break;
        }
        case TweenKind::Move: t->setPosition(from + (to - from) * eased); break;
        case TweenKind::LocalMove: t->setLocalPosition(from + (to - from) * eased); break;
        case TweenKind::LocalRotate:
            // At the end the goal itself, so rounding never leaves the handle a hair off.
            t->setLocalRotation(eased == 1.0f ? toRotation
                                              : fromRotation * glm::angleAxis(rotationAngle * eased, rotationAxis));
            break;
        case TweenKind::ShakeRotation:
            // Based on the captured rotation, so offsets do not add up.
            t->setLocalRotation(fromRotation * math::Euler(ShakeOffset(shakeKeys, eased)));
            break;
        case TweenKind::Value: break;
    }
}

}  // namespace engine
