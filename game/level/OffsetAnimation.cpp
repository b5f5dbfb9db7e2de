#include "game/level/OffsetAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

void OffsetAnimation::Reflect(engine::TypeBuilder<OffsetAnimation>& type) {
    type.Field("delay", &OffsetAnimation::delay).Field("startDelay", &OffsetAnimation::startDelay);
}

void OffsetAnimation::Start() {
    controllers.clear();
    for (engine::Animator* animator : GetComponentsInChildren<engine::Animator>()) controllers.emplace_back(animator);
    for (const auto& animator : controllers) {
        animator->setEnabled(false);
        Hide(*animator);
    }
    StartRoutine(StartInTurn());
}

// An animator on the group's own object is started in turn like the others, but its object is
// never hidden: that would hide the whole group and end the routine that shows it again.
void OffsetAnimation::Hide(engine::Animator& animator) {
    if (&animator.gameObject() != &gameObject()) animator.gameObject().SetActive(false);
}

engine::Routine OffsetAnimation::StartInTurn() {
    co_await engine::WaitForSeconds{startDelay};
    for (const auto& animator : controllers) {
        if (!animator) continue;  // destroyed meanwhile
        animator->setEnabled(true);
        animator->gameObject().SetActive(true);  // its own object is active already
        co_await engine::WaitForSeconds{delay};
    }
}
