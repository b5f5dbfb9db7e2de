// The arena as a whole run: 3,600 frames at 60 fps of game time, physics at 50 Hz, as fast as
// the machine goes (or the number of frames given), then the same work through the floor
// structure. Prints one line of figures for each.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/engine/physics/Arena.h"
#include "bench/engine/physics/ArenaFloor.h"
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

    // The floor: the same work through the cheapest structure we know, in the same run.
    arena::ArenaFloor floor;
    start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) floor.Frame();
    double floorMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("arena_floor frames=%d wall_ms=%.1f fps=%.0f fired=%d freed=%d live=%d ray_hits=%d probe_hits=%d "
                "engine_over_floor=%.2f\n",
                kFrames, floorMs, kFrames / (floorMs / 1000.0), floor.fired, floor.freed, floor.live(), floor.rayHits,
                floor.probeHits, wallMs / floorMs);
    return 0;
}
