// The arena as a whole run: 3,600 frames at 60 fps of game time, physics at 50 Hz, as fast as
// the machine goes. Prints one line of figures.
#include <chrono>
#include <cstdio>

#include "bench/engine/physics/Arena.h"
#include "engine/core/Log.h"

int main() {
    constexpr int kFrames = 3600;
    arena::Arena scene;
    auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) scene.Frame();
    double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const arena::Stats& stats = scene.stats();
    std::printf("arena frames=%d wall_ms=%.1f fps=%.0f fired=%d freed=%d live=%d\n", kFrames, wallMs,
                kFrames / (wallMs / 1000.0), stats.fired, stats.freed, stats.live());
    return 0;
}
