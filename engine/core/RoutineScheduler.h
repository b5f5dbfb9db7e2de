#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Behaviour;

/// The routines of one World: started on their owner, resumed once per frame when their wait is
/// over, stopped early, with their owner, or by returning. A routine may stop itself or start
/// others while it runs.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler() { Clear(); }

    /// Runs the routine at once up to its first wait; a handle to stop it, or none when it
    /// already ended.
    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(Behaviour& owner);
    /// Resumes every routine whose wait is over, in the order they were started.
    void ResumeReady(const TimeState& time);
    size_t count() const;
    /// Ends every routine without running it further.
    void Clear();

private:
    struct Slot {
        uint64_t id;
        Behaviour* owner;
        Routine::Handle handle;
    };

    static bool Ready(const Routine::promise_type& promise, const TimeState& time);
    /// Resumes one routine; true when it must end (it returned or stopped itself).
    bool Resume(uint64_t id, Routine::Handle handle);

    struct Running {
        uint64_t id;
        bool stop;  // asked to stop while it runs: end it once it suspends
    };

    std::vector<Slot> _slots;
    uint64_t _nextId = 1;
    // The routines running now, innermost last: a routine starts routines, and any of those may
    // stop one further out, whose frame must not go while it is still on the stack.
    std::vector<Running> _running;
    bool _hasGaps = false;
};

}  // namespace engine
