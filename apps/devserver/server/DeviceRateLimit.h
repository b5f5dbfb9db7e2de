#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace devserver {

/// How many reports one device key may send: a bucket of `burst` reports per device, refilled at
/// `perSecond`. A device that empties its bucket is refused until it refills; other devices are
/// not affected. Held per backend process. Safe to call from any thread.
class DeviceRateLimit {
public:
    using Clock = std::chrono::steady_clock;

    /// `perSecond` ≤ 0 turns the limit off.
    DeviceRateLimit(double perSecond, double burst);

    /// Takes one report from `device`'s bucket; false when it is empty.
    bool Allow(const std::string& device, Clock::time_point now = Clock::now());
    /// Seconds until `device` may send again (at least 1).
    int RetryAfterSeconds() const;

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };

    void ForgetFull(Shard& shard, Clock::time_point now);

    double _perSecond, _burst;
    std::array<Shard, 16> _shards;
};

}  // namespace devserver
