#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace engine {

void AnimatorSystem::Add(Animator& animator) {
    if (animator._systemSlot >= 0) return;
    animator._systemSlot = static_cast<int>(_animators.size());
    _animators.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    int slot = animator._systemSlot;
    if (slot < 0) return;
    animator._systemSlot = -1;
    _animators[slot] = nullptr;
    ++_gaps;
    if (_iterating == 0) Compact();
}

void AnimatorSystem::Animate() { Advance(Time::deltaTime(), Time::unscaledDeltaTime()); }

void AnimatorSystem::Advance(float deltaTime, float unscaledDeltaTime) {
    ++_iterating;
    // Animators switched on by an event during this pass start with the next one.
    size_t count = _animators.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* animator = _animators[i];
        if (!animator) continue;
        float step = animator->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime;
        animator->Advance(step * animator->speed);
    }
    if (--_iterating == 0 && _gaps > 0) Compact();
}

void AnimatorSystem::Compact() {
    size_t kept = 0;
    for (Animator* animator : _animators) {
        if (!animator) continue;
        animator->_systemSlot = static_cast<int>(kept);
        _animators[kept++] = animator;
    }
    _animators.resize(kept);
    _gaps = 0;
}

}  // namespace engine
