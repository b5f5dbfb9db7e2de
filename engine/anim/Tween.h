#pragma once

#include <functional>
#include <memory>

#include "engine/anim/Ease.h"

namespace engine {

struct TweenData;
class Transform;

/// A handle to a running tween, for setting it up fluently right after it is made
/// (`Tweens::Scale(t, Vector3(1), 0.3f).SetEase(Ease::OutBack).OnComplete(fn)`) and for stopping it
/// later. It never keeps a tween alive; once the tween is over every call does nothing.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<TweenData> data) : _data(std::move(data)) {}

    Tween& SetEase(Ease ease);
    /// Seconds to wait before starting; the start value is read when the wait ends.
    Tween& SetDelay(float seconds);
    /// True: runs on real time, through pauses and a time scale of 0. False (default): game time.
    Tween& SetUpdate(bool realtime);
    /// Called once, after the end value is written; never when the tween is killed without
    /// completing or its target is destroyed.
    Tween& OnComplete(std::function<void()> callback);

    /// Running (possibly still in its delay).
    bool isActive() const;
    /// Stops this tween; with `complete` it jumps to its end and calls its callback first.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    /// Stops every tween on `target` (see Tweens::Kill).
    static int Kill(Transform& target, bool complete = false);

private:
    std::weak_ptr<TweenData> _data;
};

}  // namespace engine
