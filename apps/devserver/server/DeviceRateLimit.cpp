/*
 * Keeps a token bucket per device, in shards with a mutex each, so devices in different shards
 * don't wait for each other. No timer refills the buckets: Allow adds what the time since the last
 * call earned.
 */
#include "apps/devserver/server/DeviceRateLimit.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace devserver {
namespace {

// Devices kept per shard before the full buckets are forgotten (a full bucket is the same as none).
constexpr size_t kForgetAbove = 4096;

}  // namespace

// A burst below 1 is raised to 1, or no bucket could ever hold the whole token a report costs.
DeviceRateLimit::DeviceRateLimit(double perSecond, double burst)
    : _perSecond(perSecond), _burst(std::max(1.0, burst)) {}

bool DeviceRateLimit::Allow(const std::string& device, Clock::time_point now) {
    if (_perSecond <= 0) return true;
    Shard& shard = _shards[std::hash<std::string>{}(device) % _shards.size()];
    std::lock_guard<std::mutex> lock(shard.mutex);
    if (shard.buckets.size() > kForgetAbove) ForgetFull(shard, now);
    auto [found, fresh] = shard.buckets.try_emplace(device, Bucket{_burst, now});
    Bucket& bucket = found->second;
    double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
    // At 5 per second, an empty bucket holds 1.5 after 0.3 s: one report passes and 0.5 stays.
    bucket.tokens = std::min(_burst, bucket.tokens + std::max(0.0, elapsed) * _perSecond);
    bucket.updated = now;
    if (bucket.tokens < 1) return false;
    bucket.tokens -= 1;
    return true;
}

int DeviceRateLimit::RetryAfterSeconds() const {
    return _perSecond <= 0 ? 1 : std::max(1, static_cast<int>(std::ceil(1 / _perSecond)));
}

void DeviceRateLimit::ForgetFull(Shard& shard, Clock::time_point now) {
    for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
        double elapsed = std::chrono::duration<double>(now - it->second.updated).count();
        if (it->second.tokens + elapsed * _perSecond >= _burst) it = shard.buckets.erase(it);
        else ++it;
    }
}

}  // namespace devserver
