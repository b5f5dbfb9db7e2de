#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class Collision;

/// A component with a lifecycle, called by the World (see the frame order in World.h):
/// Awake once inside Instantiate (or at first activation), OnEnable/OnDisable at every change of
/// enabled-and-active, Start before the first Update at the start of the next frame, then
/// FixedUpdate per physics step, Update per frame, LateUpdate after routines, animators and tweens.
/// Overrides of Update, FixedUpdate and LateUpdate must not call the base version: the base marks
/// the behaviour as not needing that call, and the World stops making it.
class Behaviour : public Component {
public:
    bool enabled() const { return _enabled; }
    /// Switching runs OnEnable or OnDisable when the object is active.
    void setEnabled(bool enabled);
    /// Enabled, on an active object, and its OnEnable has run.
    bool isActiveAndEnabled() const { return _active; }
    bool isBehaviour() const final { return true; }

    /// Starts a routine owned by this behaviour; it runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    /// Calls `callback` once after `seconds` of game time (or of real time), from a routine:
    /// never inside this call, even for 0 seconds.
    RoutineHandle DelayedCall(float seconds, std::function<void()> callback, bool realtime = false);
    /// Calls `callback` after `delay` seconds and then every `interval` seconds until stopped.
    RoutineHandle RepeatingCall(float delay, float interval, std::function<void()> callback, bool realtime = false);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collision& /*collision*/) {}
    virtual void OnCollisionExit(Collision& /*collision*/) {}

protected:
    Behaviour() = default;

private:
    friend class World;
    friend class RoutineScheduler;
    enum UpdateKind : uint8_t { kFixedUpdate = 0, kUpdate = 1, kLateUpdate = 2, kStartPending = 3, kListCount = 4 };

    bool _enabled = true;
    bool _awoken = false;
    bool _active = false;      // OnEnable ran and OnDisable has not
    bool _started = false;
    bool _destroyed = false;   // OnDestroy ran
    uint8_t _unusedUpdates = 0;  // bit per UpdateKind whose base version ran
    int32_t _listIndex[kListCount] = {-1, -1, -1, -1};
    uint32_t _routineCount = 0;
};

}  // namespace engine
