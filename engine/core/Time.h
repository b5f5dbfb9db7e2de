#pragma once

#include <cstdint>

namespace engine {

/// The clocks of one World, advanced once per frame.
struct TimeState {
    double time = 0;                  ///< game time of this frame, follows the time scale
    double unscaledTime = 0;          ///< real time of this frame since the World began
    double fixedTime = 0;             ///< game time of the current or last fixed step
    double realtimeSinceStartup = 0;  ///< real time now (read from the clock each frame)
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  ///< a longer frame counts as this much game time
    int maximumFixedStepsPerFrame = 8;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

/// Reads the current World's clocks. During a fixed step deltaTime answers the fixed delta and
/// time the fixed time.
class Time {
public:
    static double time();
    static float deltaTime();
    static double unscaledTime();
    static float unscaledDeltaTime();
    static double fixedTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    static float timeScale();
    /// 0 stands game time, fixed steps, game-time waits and tweens still; real time runs on.
    static void setTimeScale(float scale);
    static double realtimeSinceStartup();
    static uint64_t frameCount();
};

}  // namespace engine
