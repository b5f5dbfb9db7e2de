#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

class btHashedOverlappingPairCache;

namespace engine {

struct PhysicsSettings;

/// Bullet's broadphase, with one bounding-volume tree per kind of object: objects of the same
/// collision group, mask and layer share a tree. A moving object looks for pairs only in the trees
/// its group, mask and layer can meet, so objects whose layers never meet (bullets among bullets)
/// are never tested against each other at all, and a static level's tree is never walked by what
/// cannot touch it. Casts skip whole trees by layer mask and kind.
///
/// Every pair whose boxes overlap is found, as with Bullet's own tree, and the pair cache's filter
/// still decides each pair, so the same pairs touch. They arrive in another order, though, and the
/// solver works through contacts in order: a dynamic body resting on several others may settle
/// differently in the last digits. Objects are Bullet collision objects tagged by PhysicsWorld
/// (layer in the user index, kind in user index 2).
class LayeredBroadphase final : public btBroadphaseInterface {
public:
    /// `settings` holds the layer matrix; it must outlive the broadphase.
    explicit LayeredBroadphase(const PhysicsSettings& settings);
    ~LayeredBroadphase() override;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override;
    const btOverlappingPairCache* getOverlappingPairCache() const override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    /// What a cast may skip: trees whose group is outside `groupMask`, and trees of single
    /// colliders whose layer is outside `layerMask` (only when `layersCurrent`: every object's
    /// layer is the one it was filed under).
    struct RayFilter {
        uint32_t layerMask = ~0u;
        int groupMask = -1;
        bool layersCurrent = false;
    };
    /// A ray from `rayFrom` along the callback's inverse direction, out to the callback's
    /// m_lambda_max, which the callback may shorten as it finds hits.
    void RayTest(const btVector3& rayFrom, btBroadphaseRayCallback& callback, const RayFilter& filter);

    /// How far a moving object's box is grown when it is refitted, so that small steps stay inside.
    static constexpr float kMargin = 0.05f;
    /// How many more moves like the last one a refitted box makes room for.
    static constexpr float kLookAhead = 2;

private:
    struct Tree;
    struct Proxy;
    struct RayStep {
        const btDbvtNode* node;
        btScalar enter;  // where the ray enters the node's box
    };

    Tree& TreeFor(const Proxy& proxy);
    void FindPairs(Proxy& proxy);
    bool Meet(const Tree& a, const Tree& b) const;
    void RemoveSeparatedPairs(btDispatcher* dispatcher);
    static void WalkRay(const btDbvtNode* root, const btVector3& from, btBroadphaseRayCallback& callback,
                        const btVector3& aabbMin, const btVector3& aabbMax, std::vector<RayStep>& stack);

    const PhysicsSettings& _settings;
    std::unique_ptr<btHashedOverlappingPairCache> _pairs;
    std::vector<std::unique_ptr<Tree>> _trees;
    std::vector<RayStep> _stack;
    int _lastId = 0;
    bool _moved = false;  // a box was refitted since the last pair clean-up
};

}  // namespace engine
