#pragma once

#include <vector>

#include "engine/audio/Keyframe.h"
#include "engine/content/TypeInfo.h"

namespace engine {

/// A curve through keyframes, straight between neighbours and flat beyond the first and last
/// (an audio source's distance roll-off, for example). Keys are read in order of time.
struct KeyframeCurve {
    ENGINE_REFLECT(KeyframeCurve, engine::NoBase)
    std::vector<Keyframe> keys;

    /// The value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;
    /// A straight line from (time0, value0) to (time1, value1).
    static KeyframeCurve Linear(float time0, float value0, float time1, float value1);
};

}  // namespace engine
