#pragma once

#include <memory>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace arena {

/// What the arena counted since it was built.
struct Stats {
    int fired = 0;
    int freed = 0;
    int rayHits = 0;    // lasers' ray hits
    int probeHits = 0;  // ground probes that found ground
    int live() const { return fired - freed; }
};

/// The arena scene: 100 floor tiles, a ring of 100 walls, a dynamic capsule player running in a
/// circle, 40 shooters firing 3 kinematic trigger bullets each every 0.5 s, 20 lasers casting up to
/// 3 rays a frame and the player's ground probes (8 directions × up to 10 line casts).
class Arena {
public:
    static constexpr int kFloorTiles = 100;
    static constexpr int kWalls = 100;
    static constexpr int kShooters = 40;

    /// With `scriptedPlayer` the player is kinematic and moved along a fixed circle, so that every
    /// count depends on contacts and queries alone, not on how the solver settles it.
    explicit Arena(bool scriptedPlayer = false);
    ~Arena();

    engine::World& world() { return *_world; }
    /// Advances game time by 1/60 s and runs one frame.
    void Frame();
    const Stats& stats() const { return _stats; }
    engine::GameObject& player() { return *_player; }
    /// Positions of the live bullets, for the same scene in bare Bullet.
    std::vector<engine::Vector3> BulletPositions() const;
    std::vector<engine::Transform*> BulletTransforms() const;

private:
    std::shared_ptr<engine::ManualClock> _clock;
    std::unique_ptr<engine::World> _world;
    engine::GameObject* _root = nullptr;
    engine::GameObject* _player = nullptr;
    Stats _stats;
};

}  // namespace arena
