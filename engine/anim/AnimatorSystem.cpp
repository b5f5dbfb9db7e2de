#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace engine {

void AnimatorSystem::Add(Animator& animator) { _animators.Add(animator, animator._systemSlot); }

void AnimatorSystem::Remove(Animator& animator) { _animators.Remove(animator._systemSlot); }

void AnimatorSystem::Animate() { Advance(Time::deltaTime(), Time::unscaledDeltaTime()); }

void AnimatorSystem::Advance(float deltaTime, float unscaledDeltaTime) {
    // Animators switched on by an event during this pass start with the next one.
    _animators.ForEach([&](Animator& animator) {
        float step = animator.updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime;
        animator.Advance(step * animator.speed);
    });
}

}  // namespace engine
