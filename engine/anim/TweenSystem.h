#pragma once

#include <memory>
#include <vector>

#include "engine/anim/TweenData.h"
#include "engine/core/World.h"

namespace engine {

/// Runs the tweens of one World in its Tween hook (after the animators, before the LateUpdates).
/// Game-time tweens follow the time scale and stand still at 0; real-time tweens run on.
class TweenSystem : public WorldSystem {
public:
    /// Takes a new tween in, first killing (without completing) the tweens on the same target
    /// whose channels overlap, so that the new one takes over from the current value.
    std::shared_ptr<TweenData> Add(std::shared_ptr<TweenData> tween);
    /// Stops every tween on `target`; with `complete` each jumps to its end and calls its
    /// completion callback first. Answers how many were stopped.
    int Kill(const Transform& target, bool complete);
    /// Ends one tween; with `complete` it jumps to its end and calls its callback.
    static void Finish(TweenData& tween, bool complete);

    void Tween() override;
    /// Advances every tween by the given game-time and real-time steps.
    void Advance(float deltaTime, float unscaledDeltaTime);
    /// Tweens not yet finished.
    size_t activeCount() const;

private:
    void Step(TweenData& tween, float deltaTime);
    void RemoveFinished();

    std::vector<std::shared_ptr<TweenData>> _tweens;
    bool _hasFinished = false;
};

}  // namespace engine
