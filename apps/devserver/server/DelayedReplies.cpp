/*
 * Holds answers in a map ordered by due time, which one thread empties from the front.
 */
#include "apps/devserver/server/DelayedReplies.h"

namespace devserver {

DelayedReplies::DelayedReplies() : _thread([this] { Run(); }) {}

DelayedReplies::~DelayedReplies() {
    {
        // The flag is set under the lock, so Run cannot miss it between testing it and starting to
        // wait.
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void DelayedReplies::Send(HttpResponse::Reply reply, HttpResponse answer, std::chrono::milliseconds delay) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _held.emplace(Clock::now() + delay, std::make_pair(std::move(reply), std::move(answer)));
    }
    _wake.notify_all();
}

void DelayedReplies::Run() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        // Stopping ends the loop only once nothing is held.
        if (_held.empty()) {
            if (_stopping) return;
            _wake.wait(lock);
            continue;
        }
        auto next = _held.begin();
        if (!_stopping && Clock::now() < next->first) {
            _wake.wait_until(lock, next->first);
            // Looks again after waking, since Send may have added an earlier answer.
            continue;
        }
        auto [reply, answer] = std::move(next->second);
        _held.erase(next);
        // Replying unlocked lets other threads call Send meanwhile.
        lock.unlock();
        reply(std::move(answer));
        lock.lock();
    }
}

}  // namespace devserver
