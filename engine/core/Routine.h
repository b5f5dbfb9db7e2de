#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Coroutine.h"

namespace engine {

/// What a suspended routine waits for.
enum class RoutineWait { None, NextFrame, GameTime, RealTime, Until };

/// A routine: a coroutine owned by a behaviour and resumed by the World once per frame, after the
/// Updates. Write one as a member returning Routine that co_awaits NextFrame, WaitForSeconds,
/// WaitForSecondsRealtime or WaitUntil, and start it with Behaviour::StartRoutine. It runs at once
/// up to its first wait, and ends when it returns, is stopped, or its owner is deactivated or
/// destroyed.
class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double until = 0;           ///< game or real time at which a timed wait ends
        uint64_t frame = 0;         ///< frame in which the wait began; it ends in a later one
        std::function<bool()> condition;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle handle = _handle;
        _handle = nullptr;
        return handle;
    }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle = nullptr;
};

/// Identifies a started routine, so that it can be stopped early. Zero means none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// Waits until the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time: it stands still while the time scale is 0.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

/// Waits, checking once per frame, until `condition` answers true.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
