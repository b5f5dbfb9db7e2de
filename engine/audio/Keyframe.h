#pragma once

#include "engine/content/TypeInfo.h"

namespace engine {

/// One point of a KeyframeCurve.
struct Keyframe {
    ENGINE_REFLECT(Keyframe, engine::NoBase)
    float time = 0;
    float value = 0;
};

}  // namespace engine
