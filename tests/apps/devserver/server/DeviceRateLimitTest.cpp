#include "apps/devserver/server/DeviceRateLimit.h"

#include <gtest/gtest.h>

using devserver::DeviceRateLimit;
using namespace std::chrono_literals;

TEST(DeviceRateLimit, ADeviceThatEmptiesItsBucketWaitsForItToRefillAndOthersAreNotAffected) {
    DeviceRateLimit limit(2, 3);  // two reports a second, three at once
    auto t0 = DeviceRateLimit::Clock::time_point{} + 100s;
    struct Step {
        const char* device;
        std::chrono::milliseconds at;
        bool allowed;
    } steps[] = {
        {"flood", 0ms, true}, {"flood", 0ms, true}, {"flood", 0ms, true},
        {"flood", 10ms, false},          // the burst is spent
        {"calm", 10ms, true},            // another device has its own bucket
        {"flood", 500ms, true},          // half a second refills one
        {"flood", 510ms, false},
        {"flood", 10000ms, true}, {"flood", 10000ms, true}, {"flood", 10000ms, true},
        {"flood", 10000ms, false},       // a long pause refills the burst, no more
    };
    for (const Step& step : steps)
        EXPECT_EQ(limit.Allow(step.device, t0 + step.at), step.allowed) << step.device << " at " << step.at.count();
    EXPECT_EQ(limit.RetryAfterSeconds(), 1);
}

TEST(DeviceRateLimit, ARateOfZeroLetsEverythingThrough) {
    DeviceRateLimit off(0, 1);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.Allow("one device"));
}
