#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace arena {

/// The arena's work done the cheapest way we know, as an estimate of the least it can cost: the
/// same floor tiles, ring of walls, 40 shooters firing three-bullet fans every 0.5 s, bullets that
/// fly for 4 s or until they touch a wall, the player running its circle, 20 lasers of up to 3
/// rays at the player and the player's 80 ground probes, with the overlap tests at 50 Hz. Plain
/// arrays and one uniform grid over the ground, rebuilt for the bullets every step; no engine, no
/// Bullet, no callbacks. A benchmark only: nothing in the game uses it.
class ArenaFloor {
public:
    ArenaFloor();
    /// Advances 1/60 s and does that frame's work.
    void Frame();

    int fired = 0, freed = 0;
    int rayHits = 0, probeHits = 0;
    long playerTouches = 0;  // bullet steps spent touching the player
    int live() const { return fired - freed; }

private:
    struct Box {
        engine::Vector3 centre, half;
        engine::Vector3 axes[3];  // the box's own axes in the world
        bool wall;
    };
    struct Bullet {
        engine::Vector3 position, velocity;
        int age;  // frames
    };

    void Fire();
    void Step();
    void CastLasers();
    void Probe();
    int CellOf(float x, float z) const;
    void FileStatics();
    void FileBullets();
    float RayBox(const Box& box, const engine::Vector3& origin, const engine::Vector3& direction, float reach) const;

    std::vector<Box> _boxes;
    std::vector<engine::Vector3> _shooters;
    std::vector<Bullet> _bullets;
    // Grid cells over the ground: statics by every cell their box covers, bullets by their centre.
    std::vector<std::vector<int>> _staticCells;
    std::vector<uint32_t> _bulletStart, _bulletOrder;
    engine::Vector3 _player{0, 0.8f, 0};
    int _frame = 0;
    double _physicsClock = 0;
};

}  // namespace arena
