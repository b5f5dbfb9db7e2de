#pragma once

#include <vector>

#include "engine/content/TypeInfo.h"

namespace engine {

class Animator;

/// The content check of an Animator's clip events: every event must call a method that some
/// behaviour on the animator's own object declares, since that is where the event goes. One
/// problem per function that nothing answers.
void CheckAnimationEventReceivers(const Animator& animator, std::vector<ContentProblem>& problems);

}  // namespace engine
