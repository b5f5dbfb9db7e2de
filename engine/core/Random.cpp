/*
 * Keeps one 128-bit generator state for the whole program and derives every number, direction and
 * rotation from NextUInt. A static seeder fills the state before main, and InitState restarts the
 * sequence. Since all callers draw from the same state, a replay needs the same seed and the same
 * order of calls.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {
namespace {

struct GeneratorState {
    uint32_t s[4];
};

GeneratorState generator;

// Needs k from 1 to 31: 0 would shift by 32, which is undefined for a 32-bit value.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Must stay below generator, as objects in one file are initialised in order of declaration.
struct Seeder {
    Seeder() { Random::InitState(Random::kDefaultSeed); }
} seeder;

}  // namespace

uint32_t Random::EntropySeed() {
    std::random_device device;
    return device();
}

void Random::InitState(uint32_t seed) {
    uint64_t x = seed;
    // Each SplitMix step advances x and fills two words, so one 32-bit seed spreads over all four.
    for (int i = 0; i < 4; i += 2) {
        uint64_t z = SplitMix(x);
        generator.s[i] = static_cast<uint32_t>(z);
        generator.s[i + 1] = static_cast<uint32_t>(z >> 32);
    }
}

uint32_t Random::NextUInt() {
    uint32_t* s = generator.s;
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    // Taken before s[1] changes, because the mixing below needs its old value.
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    // An empty range uses up no draw, so the sequence does not advance.
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the span of two ints can exceed an int. Range(-2, 3) has span 5;
    // a draw of 0x80000000 scales to 2 and gives 0.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Multiply-shift keeps the draw unbiased enough for game use and costs no division.
    uint64_t scaled = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(scaled));
}

float Random::value() {
    // 2^24 + 1 evenly spaced values from 0 to 1, both included.
    constexpr uint32_t kSteps = 1u << 24;
    uint32_t draw = static_cast<uint32_t>((static_cast<uint64_t>(NextUInt()) * (kSteps + 1ull)) >> 32);
    return static_cast<float>(draw) / static_cast<float>(kSteps);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vector3 Random::onUnitSphere() {
    // Uniform on the sphere: z uniform in [-1, 1], longitude uniform.
    float z = Range(-1.0f, 1.0f);
    float longitude = Range(0.0f, 2.0f * math::kPi);
    // Rounding could push 1 - z * z just below zero, and the square root would then be NaN.
    float radius = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {radius * std::cos(longitude), radius * std::sin(longitude), z};
}

// Volume grows with the cube of the radius, so the cube root keeps points from crowding the
// centre: a value of 0.125 gives radius 0.5.
Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

Vector2 Random::insideUnitCircle() {
    float angle = Range(0.0f, 2.0f * math::kPi);
    // Area grows with the square of the radius, hence the root: 0.25 gives 0.5.
    float radius = std::sqrt(value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

Quaternion Random::rotation() {
    // Shoemake's uniform rotation.
    float u1 = value(), u2 = Range(0.0f, 2.0f * math::kPi), u3 = Range(0.0f, 2.0f * math::kPi);
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(Quaternion(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

}  // namespace engine
