#pragma once

#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

/// The one shared uniform generator (xoshiro128**), seedable for replays and tests. A new World
/// puts it back to its default seed.
class Random {
public:
    static constexpr uint32_t kDefaultSeed = 0x5eed;

    static void InitState(uint32_t seed);
    /// A seed drawn from the system's entropy, for runs that are not replays.
    static uint32_t EntropySeed();
    /// An integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    /// A float in [min, max], both ends included.
    static float Range(float min, float max);
    /// A float in [0, 1], both ends included.
    static float value();
    static Vector3 onUnitSphere();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Quaternion rotation();
    /// The next raw 32 bits.
    static uint32_t NextUInt();
};

}  // namespace engine
