/*
 * Finds clip events that would call nothing when played, by the same rule that Animator::SendEvent
 * uses to choose receivers, so the two must change together.
 */
#include "engine/anim/AnimationEventCheck.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

bool Answered(const GameObject& object, const std::string& function) {
    for (const auto& component : object.components()) {
        if (!component->isBehaviour()) continue;
        const TypeInfo* type = TypeRegistry::Of(*component);
        if (type && type->FindMethod(function)) return true;
    }
    // An object without behaviours also ends here, so each of its events is a problem.
    return false;
}

}  // namespace

void CheckAnimationEventReceivers(const Animator& animator, std::vector<ContentProblem>& problems) {
    if (!animator.controller) return;
    std::vector<std::string> reported;
    for (const AnimatorState& state : animator.controller->states) {
        for (const AnimationEvent& event : state.events) {
            // Only unanswered functions are remembered. A function missing in three states gives
            // one problem, which names the first of those states; an answered one is simply looked
            // up again at its next event.
            if (std::find(reported.begin(), reported.end(), event.function) != reported.end()) continue;
            if (Answered(animator.gameObject(), event.function)) continue;
            reported.push_back(event.function);
            problems.push_back({"", "the event \"" + event.function + "\" of state \"" + state.name + "\" in the controller \"" +
                                        animator.controller->name + "\" has no receiver: no behaviour on \"" +
                                        animator.gameObject().name() + "\" declares " + event.function});
        }
    }
}

}  // namespace engine
