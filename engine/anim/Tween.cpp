/*
 * Implements the handle as a weak pointer to the tween's data: each call locks it first and does
 * nothing once the data is gone.
 */
#include "engine/anim/Tween.h"

#include "engine/anim/TweenData.h"
#include "engine/anim/TweenSystem.h"
#include "engine/anim/Tweens.h"

namespace engine {

Tween& Tween::SetEase(Ease ease) {
    if (auto data = _data.lock()) data->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Ignored after the start, when the delay is already over. Negative values become 0.
    if (auto data = _data.lock(); data && !data->started) data->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetUpdate(bool realtime) {
    if (auto data = _data.lock()) data->realtime = realtime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto data = _data.lock()) data->onComplete = std::move(callback);
    return *this;
}

bool Tween::isActive() const {
    auto data = _data.lock();
    // Finished data can linger until the update ends, so its existence alone is not enough.
    return data && !data->finished;
}

void Tween::Kill(bool complete) {
    if (auto data = _data.lock()) TweenSystem::Finish(*data, complete);
}

int Tween::Kill(Transform& target, bool complete) { return Tweens::Kill(target, complete); }

}  // namespace engine
