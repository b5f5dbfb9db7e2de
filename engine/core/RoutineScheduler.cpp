/*
 * Owns the coroutine frames of started routines and resumes each when its wait is over. Start and
 * ResumeReady both run a routine through Resume, then call Stop if it has ended. Stop only flags a
 * routine that is running; otherwise it destroys the frame and leaves an empty slot, which
 * ResumeReady sweeps out after its pass.
 */
#include "engine/core/RoutineScheduler.h"

#include <exception>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

namespace engine {

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    if (!owner.gameObject().activeInHierarchy() || owner._destroyed) {
        Log::Warning("A routine cannot start on an inactive or destroyed object", &owner);
        // Release gave up ownership, so the frame must be destroyed here or it would leak.
        handle.destroy();
        return {};
    }
    uint64_t id = _nextId++;
    // Registered before the first run, so the routine can already be found by StopAll while it
    // runs.
    _slots.push_back({id, &owner, handle});
    ++owner._routineCount;
    if (Resume(id, handle)) {
        Stop({id});
        return {};
    }
    return {id};
}

bool RoutineScheduler::Resume(uint64_t id, Routine::Handle handle) {
    _running.push_back({id, false});
    handle.resume();
    // Routines started inside this one have popped their own entries by now, so the last entry is
    // this routine's again.
    bool end = _running.back().stop || handle.done();
    _running.pop_back();
    return end;
}

void RoutineScheduler::Stop(RoutineHandle routine) {
    if (!routine) return;
    for (Running& running : _running) {
        if (running.id == routine.id) {
            running.stop = true;
            return;
        }
    }
    for (Slot& slot : _slots) {
        if (slot.id != routine.id || !slot.handle) continue;
        slot.handle.destroy();
        // The slot is emptied rather than erased, because ResumeReady or StopAll may be walking
        // the list.
        slot.handle = nullptr;
        --slot.owner->_routineCount;
        _hasGaps = true;
        return;
    }
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    // The per-owner count spares owners without routines a walk over all slots.
    if (owner._routineCount == 0) return;
    for (Slot& slot : _slots)
        if (slot.handle && slot.owner == &owner) Stop({slot.id});
}

size_t RoutineScheduler::count() const {
    size_t live = 0;
    for (const Slot& slot : _slots)
        if (slot.handle) ++live;
    return live;
}

void RoutineScheduler::Clear() {
    for (Slot& slot : _slots)
        if (slot.handle) slot.handle.destroy();
    _slots.clear();
}

bool RoutineScheduler::Ready(const Routine::promise_type& promise, const TimeState& time) {
    if (promise.frame >= time.frameCount) return false;  // never in the frame the wait began
    switch (promise.wait) {
        case RoutineWait::None:
        case RoutineWait::NextFrame: return true;
        // The small margin absorbs rounding: ten steps of 0.1 add up to just under 1.0, yet must
        // satisfy a wait until 1.0.
        case RoutineWait::GameTime: return time.time + 1e-9 >= promise.until;
        case RoutineWait::RealTime: return time.realtimeSinceStartup + 1e-9 >= promise.until;
        case RoutineWait::Until: return !promise.condition || promise.condition();
    }
    return true;
}

void RoutineScheduler::ResumeReady(const TimeState& time) {
    // Routines started during this pass wait at least for the next frame anyway.
    const size_t end = _slots.size();
    // Walks by index and copies the handle, since a resumed routine may start others and make the
    // vector reallocate.
    for (size_t i = 0; i < end; ++i) {
        if (!_slots[i].handle) continue;
        Routine::Handle handle = _slots[i].handle;
        bool ready = true;  // a condition that throws ends its wait rather than hanging the routine
        Guarded("A routine's wait condition", _slots[i].owner, [&] { ready = Ready(handle.promise(), time); });
        if (!ready) continue;
        uint64_t id = _slots[i].id;
        if (Resume(id, handle)) Stop({id});
    }
    if (_hasGaps) {
        // Keeps the remaining slots in start order.
        std::erase_if(_slots, [](const Slot& slot) { return !slot.handle; });
        _hasGaps = false;
    }
}

}  // namespace engine
