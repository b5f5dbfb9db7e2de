/*
 * Runs delayed actions from the engine's frame hook, using a map sorted by due time and then by
 * scheduling number.
 */
#include "platform/core/SimScheduler.h"

#include <exception>
#include <string>
#include <vector>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace platform {

SimScheduler::SimScheduler() {
    _hook = engine::MainThread::AddFrameHook([this](double realtime) { Tick(realtime); });
}

SimScheduler::~SimScheduler() { engine::MainThread::RemoveFrameHook(_hook); }

void SimScheduler::After(double delaySeconds, std::function<void()> action) {
    if (delaySeconds < 0) delaySeconds = 0;
    // At time 10, two first delays of 0.5 get keys (10.5, 0) and (10.5, 1), keeping their call
    // order.
    _queue.emplace(std::make_pair(_now + delaySeconds, _nextSequence++), std::move(action));
}

void SimScheduler::Tick(double realtime) {
    if (realtime > _now) _now = realtime;
    // Due actions are moved out first, so one that calls After changes the queue, not the loop.
    std::vector<std::function<void()>> due;
    while (!_queue.empty() && _queue.begin()->first.first <= _now) {
        due.push_back(std::move(_queue.begin()->second));
        _queue.erase(_queue.begin());
    }
    for (auto& action : due) {
        engine::Guarded("A simulated service callback", nullptr, action);
    }
}

}  // namespace platform
