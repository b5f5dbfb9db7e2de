/*
 * Answers the static time queries from the current World's TimeState, or from a detached default
 * state while no World exists. The state is looked up on each call, so a value set without a World
 * stays in the detached state.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {
namespace {

TimeState& CurrentTime() {
    static TimeState detached;  // answers when no World exists
    World* world = World::Current();
    return world ? world->time() : detached;
}

}  // namespace

double Time::time() { return CurrentTime().inFixedStep ? CurrentTime().fixedTime : CurrentTime().time; }
float Time::deltaTime() { return CurrentTime().inFixedStep ? CurrentTime().fixedDeltaTime : CurrentTime().deltaTime; }
double Time::unscaledTime() { return CurrentTime().unscaledTime; }
float Time::unscaledDeltaTime() { return CurrentTime().unscaledDeltaTime; }
double Time::fixedTime() { return CurrentTime().fixedTime; }
float Time::fixedDeltaTime() { return CurrentTime().fixedDeltaTime; }
// Zero and negative steps are ignored and the previous step stays.
void Time::setFixedDeltaTime(float seconds) {
    if (seconds > 0) CurrentTime().fixedDeltaTime = seconds;
}
float Time::timeScale() { return CurrentTime().timeScale; }
// A negative scale becomes 0: game time can stop but not run backwards.
void Time::setTimeScale(float scale) { CurrentTime().timeScale = scale < 0 ? 0 : scale; }
double Time::realtimeSinceStartup() {
    // Real time moves within a frame too, as the clock says.
    World* world = World::Current();
    return world ? world->realtimeNow() : 0;
}
uint64_t Time::frameCount() { return CurrentTime().frameCount; }

}  // namespace engine
