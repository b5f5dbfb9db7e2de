/*
 * Records in a routine's promise what it waits for each time it suspends, and manages ownership of
 * the coroutine frame. The awaiters only store the wait; the scheduler later reads it and decides
 * when to resume.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Overwrites every wait field, so nothing of an earlier wait lingers. Without a current World,
// frame and start time count as 0.
void BeginWait(Routine::Handle handle, RoutineWait wait, double until) {
    Routine::promise_type& promise = handle.promise();
    const World* world = World::Current();
    promise.wait = wait;
    promise.frame = world ? world->time().frameCount : 0;
    promise.until = until;
    promise.condition = nullptr;
}

}  // namespace

void Routine::promise_type::unhandled_exception() {
    // Rethrows the exception in flight so that Guarded can log it; the routine then counts as
    // done.
    Guarded("A routine", nullptr, [] { throw; });
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        other._handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

void NextFrame::await_suspend(Routine::Handle handle) const { BeginWait(handle, RoutineWait::NextFrame, 0); }

void WaitForSeconds::await_suspend(Routine::Handle handle) const {
    const World* world = World::Current();
    // At game time 3.5, a wait of 2 seconds ends at 5.5.
    BeginWait(handle, RoutineWait::GameTime, (world ? world->time().time : 0) + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle handle) const {
    const World* world = World::Current();
    BeginWait(handle, RoutineWait::RealTime, (world ? world->time().realtimeSinceStartup : 0) + seconds);
}

void WaitUntil::await_suspend(Routine::Handle handle) const {
    BeginWait(handle, RoutineWait::Until, 0);
    // Set after BeginWait, which clears the condition.
    handle.promise().condition = condition;
}

}  // namespace engine
