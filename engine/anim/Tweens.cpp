/*
 * Builds the data for each kind of tween and hands it to the TweenSystem of a World, returning a
 * handle to it. Tweens on a transform go through Make, which fills in the common part, then set
 * their end value, then go through Start, which finds the target's World. The channels given to
 * Make decide which running tweens on the same target the new one replaces. Value has no
 * transform, so it uses the current World instead.
 */
#include "engine/anim/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/anim/TweenSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// A negative duration becomes 0, which makes the tween end on its first step with time in it.
std::shared_ptr<TweenData> Make(Transform& target, TweenKind kind, uint8_t channels, float duration) {
    auto data = std::make_shared<TweenData>();
    data->kind = kind;
    data->channels = channels;
    data->hasTarget = true;
    data->target = &target;
    data->duration = std::max(0.0f, duration);
    return data;
}

// A target outside a World gets a warning and an empty handle; the data is then simply dropped.
Tween Start(Transform& target, std::shared_ptr<TweenData> data) {
    World* world = target.gameObject().world();
    if (!world) {
        Log::Warning("A tween needs a target inside a World", &target);
        return Tween();
    }
    return Tween(world->GetSystem<TweenSystem>().Add(std::move(data)));
}

/// A unit vector turned away from `direction` by an angle of up to `maxDegrees`, about a random
/// axis across it.
Vector3 Deviate(const Vector3& direction, float maxDegrees) {
    Vector3 across = glm::cross(direction, Random::onUnitSphere());
    // The cross product vanishes when the two vectors are nearly parallel, and normalizing it
    // would give no usable axis. The up vector is tried next, then a fixed axis in case the
    // direction itself points up or down.
    if (math::SqrMagnitude(across) < 1e-8f) across = glm::cross(direction, math::kUp);
    if (math::SqrMagnitude(across) < 1e-8f) across = math::kRight;
    float degrees = Random::Range(-maxDegrees, maxDegrees);
    return math::Normalize(math::AngleAxis(degrees, math::Normalize(across)) * direction);
}

// Makes the list of offsets a shake passes through, each roughly opposite to the one before. The
// count is shakes per second times seconds, at least 2: vibrato 10 over 0.5 s gives 5 keys. With
// fadeOut their amplitudes are 1, 0.75, 0.5, 0.25 and then the closing zero. The minimum of 2 also
// keeps the fade's divisor from being 0.
std::vector<Vector3> ShakeKeys(float duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut,
                               ShakeMode mode) {
    int count = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    // Harmonic shakes turn a quarter as far, so 90 degrees becomes 22.5.
    if (mode == ShakeMode::Harmonic) randomness *= 0.25f;
    std::vector<Vector3> keys;
    keys.reserve(count);
    Vector3 direction = Random::onUnitSphere();
    for (int i = 0; i < count - 1; ++i) {
        if (i > 0) direction = Deviate(-direction, randomness);
        float amplitude = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
        keys.push_back(strength * direction * amplitude);
    }
    keys.push_back(Vector3(0));  // back to the start
    return keys;
}

}  // namespace

Tween Tweens::Scale(Transform& target, const Vector3& to, float duration) {
    auto data = Make(target, TweenKind::Scale, kChannelScale, duration);
    data->to = to;
    return Start(target, std::move(data));
}

Tween Tweens::ScaleAxis(Transform& target, int axis, float to, float duration) {
    axis = std::clamp(axis, 0, 2);
    // Shifting by the axis picks that axis's own channel, so tweens on different axes do not
    // replace each other. The clamp above keeps the shift within 0 to 2.
    auto data = Make(target, TweenKind::ScaleAxis, static_cast<uint8_t>(kChannelScaleX << axis), duration);
    data->axis = axis;
    data->to = Vector3(to, 0, 0);
    return Start(target, std::move(data));
}

Tween Tweens::Move(Transform& target, const Vector3& to, float duration) {
    auto data = Make(target, TweenKind::Move, kChannelPosition, duration);
    data->to = to;
    return Start(target, std::move(data));
}

// Uses the same channel as Move, so a local move and a world move on one target replace each
// other.
Tween Tweens::LocalMove(Transform& target, const Vector3& to, float duration) {
    auto data = Make(target, TweenKind::LocalMove, kChannelPosition, duration);
    data->to = to;
    return Start(target, std::move(data));
}

Tween Tweens::LocalRotate(Transform& target, const Vector3& degrees, float duration) {
    auto data = Make(target, TweenKind::LocalRotate, kChannelRotation, duration);
    data->toRotation = math::Euler(degrees);
    return Start(target, std::move(data));
}

Tween Tweens::ShakeRotation(Transform& target, float duration, const Vector3& strength, int vibrato,
                            float randomness, bool fadeOut, ShakeMode mode) {
    auto data = Make(target, TweenKind::ShakeRotation, kChannelRotation, duration);
    // Takes the clamped duration from the data, not the raw argument, so the key count fits the
    // time the tween really runs.
    data->shakeKeys = ShakeKeys(data->duration, strength, vibrato, randomness, fadeOut, mode);
    return Start(target, std::move(data));
}

// With no target set, this tween replaces nothing and Kill on a transform never reaches it. The
// two numbers travel in the x component of from and to.
Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    World* world = World::Current();
    if (!world) return Tween();
    auto data = std::make_shared<TweenData>();
    data->kind = TweenKind::Value;
    data->duration = std::max(0.0f, duration);
    data->from = Vector3(from, 0, 0);
    data->to = Vector3(to, 0, 0);
    data->onValue = std::move(onValue);
    return Tween(world->GetSystem<TweenSystem>().Add(std::move(data)));
}

int Tweens::Kill(Transform& target, bool complete) {
    World* world = target.gameObject().world();
    TweenSystem* system = world ? world->FindSystem<TweenSystem>() : nullptr;
    return system ? system->Kill(target, complete) : 0;
}

size_t Tweens::activeCount() {
    World* world = World::Current();
    TweenSystem* system = world ? world->FindSystem<TweenSystem>() : nullptr;
    return system ? system->activeCount() : 0;
}

}  // namespace engine
