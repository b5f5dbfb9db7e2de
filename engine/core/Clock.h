#pragma once

#include <chrono>

namespace engine {

/// The real clock the World reads once per frame. Injectable, so that tests and headless runs
/// advance real time exactly.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds from an arbitrary origin, never decreasing.
    virtual double Now() const = 0;
};

/// The machine's monotonic clock.
class SteadyClock final : public Clock {
public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

/// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    double Now() const override { return _now; }
    void Advance(double seconds) { _now += seconds; }
    void Set(double now) { _now = now; }

private:
    double _now = 0;
};

}  // namespace engine
