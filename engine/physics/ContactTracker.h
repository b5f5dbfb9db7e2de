#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

class btCollisionDispatcher;
class btCollisionObject;
class btPersistentManifold;

namespace engine {

class Collider;

/// Which pairs of colliders touch, step to step, and the Enter/Exit callbacks when that changes.
/// A pair touches while one of its manifold points lies below zero distance. Callbacks go to every
/// active and enabled Behaviour of both colliders' objects (and of the objects of their bodies),
/// and may destroy objects or switch colliders.
class ContactTracker {
public:
    /// Reads Bullet's manifolds after a step, then delivers what began and what ended.
    void Update(btCollisionDispatcher& dispatcher);
    /// Ends every contact of a collider leaving the physics world, delivering the Exits now.
    void EndContactsOf(const Collider& collider);
    size_t activeCount() const { return _active.size(); }

private:
    struct Pair {
        uint64_t low, high;  // instance ids of the two colliders, low first
        Collider* a;         // the collider with id `low`
        Collider* b;
        const btPersistentManifold* manifold;
        bool aIsBody0;
        bool trigger;
        bool announced;  // its Enter went out: only then does an Exit
        bool operator<(const Pair& other) const { return low != other.low ? low < other.low : high < other.high; }
        bool SameAs(const Pair& other) const { return low == other.low && high == other.high; }
    };
    struct Began {
        Pair pair;
        Collision forA;  // about b, for a's behaviours
        Collision forB;
    };
    struct Ended {
        Ref<Collider> a, b;
        bool trigger;
    };

    static Vector3 VelocityOf(const Collider* collider);
    void Gather(btCollisionDispatcher& dispatcher);
    void Diff();
    static void FillCollisions(Began& began);
    bool IsActive(uint64_t low, uint64_t high) const;
    Pair* Find(uint64_t low, uint64_t high);
    const Pair* Find(uint64_t low, uint64_t high) const;
    static void DeliverEnd(Collider* a, Collider* b, bool trigger);
    void DeliverBegin(Began& began);

    std::vector<Pair> _active;   // sorted
    std::vector<Pair> _current;  // sorted after Gather
    std::vector<Began> _began;
    std::vector<Ended> _ended;
};

}  // namespace engine
