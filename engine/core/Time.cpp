#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {
namespace {

TimeState& State() {
    static TimeState detached;  // answers when no World exists
    World* world = World::Current();
    return world ? world->time() : detached;
}

}  // namespace

double Time::time() { return State().inFixedStep ? State().fixedTime : State().time; }
float Time::deltaTime() { return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime; }
double Time::unscaledTime() { return State().unscaledTime; }
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
double Time::fixedTime() { return State().fixedTime; }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
void Time::setFixedDeltaTime(float seconds) {
    if (seconds > 0) State().fixedDeltaTime = seconds;
}
float Time::timeScale() { return State().timeScale; }
void Time::setTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
double Time::realtimeSinceStartup() {
    // Real time moves within a frame too, as the clock says.
    World* world = World::Current();
    return world ? world->realtimeNow() : 0;
}
uint64_t Time::frameCount() { return State().frameCount; }

}  // namespace engine
