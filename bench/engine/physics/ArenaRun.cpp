// The arena as a whole run: 3,600 frames at 60 fps of game time, physics at 50 Hz, as fast as
// the machine goes (or the number of frames given). Prints one line of figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/engine/physics/Arena.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

int main(int argc, char** argv) {
    // A shorter run, for profilers that count every instruction.
    int kFrames = argc > 1 ? std::atoi(argv[1]) : 3600;
    if (kFrames <= 0) kFrames = 3600;
    arena::Arena scene;
    auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) scene.Frame();
    double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const arena::Stats& stats = scene.stats();
    engine::Vector3 player = scene.player().transform().position();
    std::printf("arena frames=%d wall_ms=%.1f fps=%.0f fired=%d freed=%d live=%d ray_hits=%d probe_hits=%d "
                "player=%.9g,%.9g,%.9g\n",
                kFrames, wallMs, kFrames / (wallMs / 1000.0), stats.fired, stats.freed, stats.live(), stats.rayHits,
                stats.probeHits, player.x, player.y, player.z);
    return 0;
}
