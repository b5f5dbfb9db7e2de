#pragma once

#include "engine/content/ValueType.h"

namespace engine {

/// How a 3D source grows quieter with distance.
enum class AudioRolloffMode {
    Logarithmic = 0,  ///< minDistance / distance, no further quieter beyond maxDistance
    Linear = 1,       ///< full at minDistance, silent at maxDistance
    Custom = 2,       ///< the source's curve, over distance / maxDistance in 0..1
};
template <> struct EnumTraits<AudioRolloffMode> { static const EnumInfo& Info(); };

}  // namespace engine
