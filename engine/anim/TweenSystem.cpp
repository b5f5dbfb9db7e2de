/*
 * Keeps a list of running tweens and moves them on once per pass. Add ends overlapping tweens,
 * captures the start value and appends the new one; Advance steps the list, and Step ends a tween
 * whose time is up through Finish. Ending a tween only marks it finished, so indexes stay valid
 * while callbacks run. Marked entries are erased at the end of Advance, and only if _hasFinished
 * was set.
 */
#include "engine/anim/TweenSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/Time.h"

namespace engine {

std::shared_ptr<TweenData> TweenSystem::Add(std::shared_ptr<TweenData> tween) {
    if (tween->hasTarget && tween->channels != kChannelNone) {
        const Transform* target = tween->target.get();
        for (auto& other : _tweens) {
            if (other->finished || !(other->channels & tween->channels)) continue;
            if (other->target.get() != target) continue;
            // Marked directly rather than through Finish, so a tween that is taken over neither
            // jumps to its end nor calls its callback.
            other->finished = true;
            _hasFinished = true;
        }
    }
    tween->Capture();
    _tweens.push_back(tween);
    return tween;
}

int TweenSystem::Kill(const Transform& target, bool complete) {
    int killed = 0;
    // By index: a completion callback may start new tweens.
    for (size_t i = 0; i < _tweens.size(); ++i) {
        TweenData& tween = *_tweens[i];
        if (tween.finished || tween.target.get() != &target) continue;
        Finish(tween, complete);
        ++killed;
    }
    // Finish is static and cannot reach this flag, so its callers set it.
    _hasFinished = _hasFinished || killed > 0;
    return killed;
}

void TweenSystem::Finish(TweenData& tween, bool complete) {
    if (tween.finished) return;
    // Set before the callback runs, so a callback that kills the same target again cannot finish
    // this tween twice.
    tween.finished = true;
    if (!complete) return;
    if (tween.hasTarget && !tween.target) return;
    if (!tween.started) tween.Capture();
    tween.Apply(1.0f);
    if (auto callback = std::move(tween.onComplete)) callback();
}

void TweenSystem::Tween() { Advance(Time::deltaTime(), Time::unscaledDeltaTime()); }

void TweenSystem::Advance(float deltaTime, float unscaledDeltaTime) {
    // Tweens started by a callback during this pass begin with the next one.
    size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenData& tween = *_tweens[i];
        if (tween.finished) continue;
        if (tween.hasTarget && !tween.target) {
            tween.finished = true;  // its target is gone: end without a word
            _hasFinished = true;
            continue;
        }
        Step(tween, tween.realtime ? unscaledDeltaTime : deltaTime);
    }
    RemoveFinished();
}

void TweenSystem::Step(TweenData& tween, float deltaTime) {
    if (deltaTime <= 0) return;  // a stopped clock holds every tween where it is
    tween.elapsed += deltaTime;
    if (tween.elapsed < tween.delay) return;
    if (!tween.started) {
        // A delayed tween starts from whatever the value is when its delay ends.
        if (tween.delay > 0) tween.Capture();
        tween.started = true;
    }
    float active = tween.elapsed - tween.delay;
    // With delay 0.5, duration 2 and elapsed 1, active is 0.5 and the ease gets 0.25. A duration
    // of 0 ends here at once, so the division below never meets it.
    if (active >= tween.duration) {
        Finish(tween, true);
        _hasFinished = true;
        return;
    }
    tween.Apply(EaseValue(tween.ease, active / tween.duration));
}

void TweenSystem::RemoveFinished() {
    if (!_hasFinished) return;
    _tweens.erase(std::remove_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return t->finished; }),
                  _tweens.end());
    _hasFinished = false;
}

size_t TweenSystem::activeCount() const {
    return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->finished; }));
}

}  // namespace engine
