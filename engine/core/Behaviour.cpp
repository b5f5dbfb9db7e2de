/*
 * Connects a behaviour to the World that schedules it: enabling, routines and the per-frame calls
 * all go through the World of its game object. An object outside a World has none, so these calls
 * then do nothing beyond storing the enabled flag or logging a warning. Delayed and repeating
 * calls are ordinary routines, stopped by the same handles.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Parameters are taken by value because the coroutine outlives the call that creates it; a
// reference could dangle after the first wait.
Routine DelayedCallRoutine(float seconds, std::function<void()> callback, bool realtime) {
    if (realtime) co_await WaitForSecondsRealtime{seconds};
    else co_await WaitForSeconds{seconds};
    callback();
}

Routine RepeatingCallRoutine(float delay, float interval, std::function<void()> callback, bool realtime) {
    if (realtime) co_await WaitForSecondsRealtime{delay};
    else co_await WaitForSeconds{delay};
    // Ends only when the routine is stopped. With delay 1 and interval 0.5, the calls fall due at
    // about 1, 1.5 and 2 seconds.
    for (;;) {
        callback();
        if (realtime) co_await WaitForSecondsRealtime{interval};
        else co_await WaitForSeconds{interval};
    }
}

World* WorldOf(const Behaviour& behaviour) { return behaviour.gameObject().world(); }

}  // namespace

void Behaviour::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // Stored before the World is notified, so enabled() is already current in whatever the change
    // triggers.
    _enabled = enabled;
    if (World* world = WorldOf(*this)) world->OnBehaviourEnabledChanged(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    World* world = WorldOf(*this);
    if (!world) {
        Log::Warning("A routine cannot start on an object outside the scene", this);
        // The returned handle is a default one, and the routine passed in is destroyed unused.
        return {};
    }
    return world->StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (World* world = WorldOf(*this)) world->StopRoutine(handle);
}

void Behaviour::StopAllRoutines() {
    if (World* world = WorldOf(*this)) world->StopRoutines(*this);
}

RoutineHandle Behaviour::DelayedCall(float seconds, std::function<void()> callback, bool realtime) {
    return StartRoutine(DelayedCallRoutine(seconds, std::move(callback), realtime));
}

RoutineHandle Behaviour::RepeatingCall(float delay, float interval, std::function<void()> callback, bool realtime) {
    return StartRoutine(RepeatingCallRoutine(delay, interval, std::move(callback), realtime));
}

// The base versions run only for behaviours that do not override them: from then on the World
// leaves them out of that pass, so an idle behaviour costs nothing per frame.
void Behaviour::FixedUpdate() {
    if (World* world = WorldOf(*this)) world->MarkUnused(*this, kFixedUpdate);
}
void Behaviour::Update() {
    if (World* world = WorldOf(*this)) world->MarkUnused(*this, kUpdate);
}
void Behaviour::LateUpdate() {
    if (World* world = WorldOf(*this)) world->MarkUnused(*this, kLateUpdate);
}

}  // namespace engine
