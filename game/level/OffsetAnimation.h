#pragma once

#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

/// Starts the animators of a group one after another instead of all in step: at its first frame
/// it switches every active animator below it off and hides its object (never its own object),
/// then brings them back in
/// hierarchy order, `startDelay` seconds after the first frame and `delay` seconds apart. A group
/// hidden before all are back goes on with the rest when it is shown again, a full wait first.
class OffsetAnimation : public engine::Behaviour {
    ENGINE_REFLECT(OffsetAnimation, engine::Behaviour)

    std::vector<engine::Ref<engine::Animator>> controllers;  ///< filled at the first frame
    float delay = 0;       ///< seconds of game time between two starts
    float startDelay = 0;  ///< seconds of game time before the first start

    void Start() override;
    void OnEnable() override;

private:
    engine::Routine StartInTurn();
    void Hide(engine::Animator& animator);

    size_t _started = 0;     ///< how many of `controllers` are back
    bool _staggering = false;  ///< the first frame hid them and some are still to come
};
