#pragma once

#include "engine/content/ValueType.h"

namespace engine {

/// The shape of a tween's progress over its duration. The library's default is OutQuad: most
/// motions in the game (doors closing, the goal's pull) should arrive gently.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InBack, OutBack, InOutBack,
};

/// The ease a tween gets unless it is given another.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress for linear progress t in 0..1: 0 at 0 and 1 at 1; the back eases overshoot
/// between (OutBack reaches about 1.1).
float EaseValue(Ease ease, float t);

template <> struct EnumTraits<Ease> { static const EnumInfo& Info(); };

}  // namespace engine
