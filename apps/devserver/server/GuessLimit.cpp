/*
 * Counts wrong tokens per client under one mutex. Failed returns a delay and, past a threshold,
 * sets the lockout that LockedSeconds reads; Succeeded erases both. Nothing here waits: that is
 * left to the caller.
 */
#include "apps/devserver/server/GuessLimit.h"

#include <algorithm>

namespace devserver {

void GuessLimit::Forget(Clock::time_point now) {
    // Bounded by the clients that erred within the last quarter of an hour.
    if (_clients.size() < 4096) return;
    // A lockout can outlast kForget, so a record that is still locked stays.
    for (auto it = _clients.begin(); it != _clients.end();)
        it = now - it->second.last > kForget && now >= it->second.lockedUntil ? _clients.erase(it) : std::next(it);
}

int GuessLimit::LockedSeconds(const std::string& client, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _clients.find(client);
    if (found == _clients.end() || now >= found->second.lockedUntil) return 0;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(found->second.lockedUntil - now).count();
    return static_cast<int>((left + 999) / 1000);
}

std::chrono::milliseconds GuessLimit::Failed(const std::string& client, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(_mutex);
    Forget(now);
    Record& record = _clients[client];
    if (now - record.last > kForget) record.failures = 0;
    record.last = now;
    int failures = ++record.failures;
    if (failures >= kBeforeLockout) {
        // The 10th failure locks for 60 s, the 11th for 120 s, the 16th and later for 64 minutes.
        int doublings = std::min(failures - kBeforeLockout, 6);  // at most an hour
        record.lockedUntil = now + kLockout * (1 << doublings);
    }
    if (failures <= kFree) return std::chrono::milliseconds(0);
    // Failures 4 to 7 give 100, 200, 400 and 800 ms; from the 8th, 1600 is cut to 1000.
    return std::chrono::milliseconds(std::min(1000, 100 << std::min(failures - kFree - 1, 4)));
}

void GuessLimit::Succeeded(const std::string& client) {
    std::lock_guard<std::mutex> lock(_mutex);
    _clients.erase(client);
}

}  // namespace devserver
