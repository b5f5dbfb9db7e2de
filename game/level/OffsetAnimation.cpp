#include "game/level/OffsetAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

void OffsetAnimation::Reflect(engine::TypeBuilder<OffsetAnimation>& type) {
    type.Field("delay", &OffsetAnimation::delay, engine::NotNegative()).Field("startDelay", &OffsetAnimation::startDelay, engine::NotNegative());
}

void OffsetAnimation::Start() {
    controllers.clear();
    for (engine::Animator* animator : GetComponentsInChildren<engine::Animator>()) controllers.emplace_back(animator);
    for (const auto& animator : controllers) {
        animator->setEnabled(false);
        Hide(*animator);
    }
    _started = 0;
    _staggering = true;
    StartRoutine(StartInTurn());
}

// Hiding the group ended the routine; without this the animators still to come stayed hidden.
void OffsetAnimation::OnEnable() {
    if (_staggering) StartRoutine(StartInTurn());
}

// An animator on the group's own object is started in turn like the others, but its object is
// never hidden: that would hide the whole group and end the routine that shows it again.
void OffsetAnimation::Hide(engine::Animator& animator) {
    if (&animator.gameObject() != &gameObject()) animator.gameObject().SetActive(false);
}

engine::Routine OffsetAnimation::StartInTurn() {
    co_await engine::WaitForSeconds{_started == 0 ? startDelay : delay};
    while (_started < controllers.size()) {
        const auto& animator = controllers[_started++];
        if (!animator) continue;  // destroyed meanwhile
        animator->setEnabled(true);
        animator->gameObject().SetActive(true);  // its own object is active already
        if (_started < controllers.size()) co_await engine::WaitForSeconds{delay};
    }
    _staggering = false;
}
