#pragma once

#include "engine/core/SlotList.h"
#include "engine/core/World.h"

namespace engine {

class Animator;

/// Advances the World's enabled animators in its Animate hook, after the routines, in the order
/// they were switched on.
class AnimatorSystem : public WorldSystem {
public:
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Animate() override;
    /// Advances every animator by these steps of game time and real time.
    void Advance(float deltaTime, float unscaledDeltaTime);
    size_t count() const { return _animators.count(); }

private:
    SlotList<Animator> _animators;
};

}  // namespace engine
