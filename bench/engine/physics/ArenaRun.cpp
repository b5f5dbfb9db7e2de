// The arena as a whole run: 3,600 frames at 60 fps of game time, physics at 50 Hz, as fast as
// the machine goes (or the number of frames given), then the same work through the floor
// structure. Prints one line of figures for each, and one for the arena with its player on a
// fixed path.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/engine/physics/Arena.h"
#include "bench/engine/physics/ArenaFloor.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace {

// One whole run of the arena; prints its line and answers its wall time.
double RunArena(const char* name, bool scriptedPlayer, int frames) {
    arena::Arena scene(scriptedPlayer);
    auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) scene.Frame();
    double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const arena::Stats& stats = scene.stats();
    engine::Vector3 player = scene.player().transform().position();
    std::printf("%s frames=%d wall_ms=%.1f fps=%.0f fired=%d freed=%d live=%d ray_hits=%d probe_hits=%d "
                "player=%.9g,%.9g,%.9g\n",
                name, frames, wallMs, frames / (wallMs / 1000.0), stats.fired, stats.freed, stats.live(), stats.rayHits,
                stats.probeHits, player.x, player.y, player.z);
    return wallMs;
}

}  // namespace

int main(int argc, char** argv) {
    // A shorter run, for profilers that count every instruction.
    int kFrames = argc > 1 ? std::atoi(argv[1]) : 3600;
    if (kFrames <= 0) kFrames = 3600;
    double wallMs = RunArena("arena", false, kFrames);
    // The player on a fixed path: its counts depend on contacts and queries alone, so they stay
    // the same across changes that make a resting body settle differently.
    RunArena("arena_scripted", true, kFrames);

    // The floor: the same work through the cheapest structure we know, in the same run.
    arena::ArenaFloor floor;
    auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) floor.Frame();
    double floorMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("arena_floor frames=%d wall_ms=%.1f fps=%.0f fired=%d freed=%d live=%d ray_hits=%d probe_hits=%d "
                "engine_over_floor=%.2f\n",
                kFrames, floorMs, kFrames / (floorMs / 1000.0), floor.fired, floor.freed, floor.live(), floor.rayHits,
                floor.probeHits, wallMs / floorMs);
    return 0;
}
