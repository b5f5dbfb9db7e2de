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
        animator->gameObject().SetActive(false);
    }
    StartRoutine(StartInTurn());
}

engine::Routine OffsetAnimation::StartInTurn() {
    co_await engine::WaitForSeconds{startDelay};
    for (const auto& animator : controllers) {
        if (!animator) continue;  // destroyed meanwhile
        animator->setEnabled(true);
        animator->gameObject().SetActive(true);
        co_await engine::WaitForSeconds{delay};
    }
}
