#pragma once

#include <cstdint>

namespace platform {

/// The simulated services' own seeded generator (SplitMix64), kept apart from the engine's so
/// that game code drawing numbers never changes what the services do.
class SimRandom {
public:
    explicit SimRandom(uint64_t seed) : _state(seed) {}

    /// The next raw 64 bits.
    uint64_t Next() {
        uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    /// A number in [0, 1).
    double NextDouble() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    /// An index in [0, count); 0 when count is 0.
    uint64_t NextIndex(uint64_t count) { return count == 0 ? 0 : Next() % count; }

private:
    uint64_t _state;
};

}  // namespace platform
