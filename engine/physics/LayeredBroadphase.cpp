/*
 * Files each Bullet object as a leaf in one of several trees and feeds one shared pair cache from
 * them. createProxy searches for pairs at once; setAabb searches again only when the new box
 * leaves the leaf's stored box, which may be larger than the object's own.
 * calculateOverlappingPairs therefore finds nothing new: it rebalances the trees and drops pairs
 * whose stored boxes have parted. Ray and box queries walk the trees in turn and hand the leaves
 * they reach to the callback. A tree outlives its last leaf, so the walks check for a null root
 * first.
 */
#include "engine/physics/LayeredBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/ObjectTags.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {

// Group, mask, layer and single are the key by which TreeFor files a proxy. They stay fixed once
// the tree exists, so a search can accept or refuse the tree as a whole.
struct LayeredBroadphase::Tree {
    int group, mask, layer;
    bool single;  // holds single colliders (not bodies, whose children may be on other layers)
    btDbvt dbvt;
};

// The inherited m_aabbMin and m_aabbMax hold the box as last given, while leaf->volume is the
// stored one, which must contain it.
struct LayeredBroadphase::Proxy final : btBroadphaseProxy {
    Proxy(const btVector3& aabbMin, const btVector3& aabbMax, void* owner, int group, int mask)
        : btBroadphaseProxy(aabbMin, aabbMax, owner, group, mask) {}
    btDbvtNode* leaf = nullptr;
    Tree* tree = nullptr;
};

namespace {

struct ObjectKind {
    int layer = 0;
    bool single = false;
};

// A proxy without an object counts as layer 0 and not single. The & 31 keeps the layer within 0 to
// 31, so RayTest can shift by it.
ObjectKind KindOf(const btBroadphaseProxy& proxy) {
    auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    if (!object) return {};
    return {object->getUserIndex() & 31, object->getUserIndex2() == physics_detail::kColliderObject};
}

// Offers every leaf overlapping one proxy's box to the pair cache.
struct PairCollector final : btDbvt::ICollide {
    btOverlappingPairCache& pairs;
    btBroadphaseProxy* proxy;
    PairCollector(btOverlappingPairCache& p, btBroadphaseProxy* self) : pairs(p), proxy(self) {}
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
        // The proxy's own leaf is already in its tree when the search runs, and it overlaps
        // itself.
        if (other != proxy) pairs.addOverlappingPair(proxy, other);
    }
};

struct AabbCollector final : btDbvt::ICollide {
    btBroadphaseAabbCallback& callback;
    explicit AabbCollector(btBroadphaseAabbCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

}  // namespace

LayeredBroadphase::LayeredBroadphase(const PhysicsSettings& settings)
    : _settings(settings), _pairs(std::make_unique<btHashedOverlappingPairCache>()) {}

LayeredBroadphase::~LayeredBroadphase() = default;

// Makes a tree when none has the same four values. Trees are held by unique_ptr, so the Tree
// pointers kept in proxies stay valid when the list grows. The choice is made once, in
// createProxy: a later change of the object's layer tag does not move it, which RayTest allows for
// through layersCurrent.
LayeredBroadphase::Tree& LayeredBroadphase::TreeFor(const Proxy& proxy) {
    ObjectKind kind = KindOf(proxy);
    for (auto& tree : _trees)
        if (tree->group == proxy.m_collisionFilterGroup && tree->mask == proxy.m_collisionFilterMask &&
            tree->layer == kind.layer && tree->single == kind.single)
            return *tree;
    auto tree = std::make_unique<Tree>();
    tree->group = proxy.m_collisionFilterGroup;
    tree->mask = proxy.m_collisionFilterMask;
    tree->layer = kind.layer;
    tree->single = kind.single;
    _trees.push_back(std::move(tree));
    return *_trees.back();
}

// The same test the pair cache's filter makes per pair, made once per pair of trees.
bool LayeredBroadphase::Meet(const Tree& a, const Tree& b) const {
    return (a.group & b.mask) && (b.group & a.mask) && _settings.LayersMeet(a.layer, b.layer);
}

// Searches with the leaf's stored box, so proxy.tree and proxy.leaf must be set first.
void LayeredBroadphase::FindPairs(Proxy& proxy) {
    PairCollector collector(*_pairs, &proxy);
    for (auto& tree : _trees)
        if (tree->dbvt.m_root && Meet(*proxy.tree, *tree))
            tree->dbvt.collideTV(tree->dbvt.m_root, proxy.leaf->volume, collector);
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int,
                                                  void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                  btDispatcher*) {
    auto* proxy = new Proxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    // The pair cache tells proxies apart by this id, so no two may share one.
    proxy->m_uniqueId = ++_lastId;
    proxy->tree = &TreeFor(*proxy);
    proxy->leaf = proxy->tree->dbvt.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    FindPairs(*proxy);
    return proxy;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<Proxy*>(absProxy);
    proxy->tree->dbvt.remove(proxy->leaf);
    // Pairs hold pointers to the proxy, so they must leave the cache before it is deleted.
    _pairs->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    delete proxy;
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher*) {
    auto* proxy = static_cast<Proxy*>(absProxy);
    // Taken before the old corner is overwritten. A step of 0.1 along x makes the room 0.05 + 0.1
    // * 2 = 0.25 on both x sides, and 0.05 on the y and z sides.
    btVector3 moved = aabbMin - proxy->m_aabbMin;
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    // Still inside the stored box, so neither tree nor pairs need work. The exact box is updated
    // even so, because getAabb answers with it.
    if (proxy->leaf->volume.Contain(volume)) return;
    // A small move refits with room for a few more like it, either way, since what moves often
    // turns; a jump (the old box left behind) lands exactly, so the room stays within a few
    // times the object's own size.
    if (Intersect(proxy->leaf->volume, volume))
        volume.Expand(btVector3(kMargin, kMargin, kMargin) + moved.absolute() * kLookAhead);
    proxy->tree->dbvt.update(proxy->leaf, volume);
    _moved = true;
    FindPairs(*proxy);
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

// Compares the stored boxes, the same ones FindPairs searches with. Judging by the exact boxes
// would lose pairs: while both objects stay inside their stored boxes, setAabb makes no new search
// that could find the pair again.
void LayeredBroadphase::RemoveSeparatedPairs(btDispatcher* dispatcher) {
    btBroadphasePairArray& pairs = _pairs->getOverlappingPairArray();
    for (int i = 0; i < pairs.size();) {
        auto* a = static_cast<Proxy*>(pairs[i].m_pProxy0);
        auto* b = static_cast<Proxy*>(pairs[i].m_pProxy1);
        // Removing moves the last pair into this place, which is looked at next.
        if (!Intersect(a->leaf->volume, b->leaf->volume)) _pairs->removeOverlappingPair(a, b, dispatcher);
        else ++i;
    }
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    for (auto& tree : _trees)
        if (tree->dbvt.m_root) tree->dbvt.optimizeIncremental(1);
    // Without a refit no stored box has changed, so no pair can have parted.
    if (!_moved) return;
    _moved = false;
    RemoveSeparatedPairs(dispatcher);
}

btOverlappingPairCache* LayeredBroadphase::getOverlappingPairCache() { return _pairs.get(); }
const btOverlappingPairCache* LayeredBroadphase::getOverlappingPairCache() const { return _pairs.get(); }

// Merges the root boxes, so the result includes the extra room in the leaves. The first root is
// copied because bounds starts without a value; with no objects the answer is a point at the
// origin.
void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtVolume bounds;
    bool any = false;
    for (const auto& tree : _trees) {
        if (!tree->dbvt.m_root) continue;
        if (any) Merge(bounds, tree->dbvt.m_root->volume, bounds);
        else bounds = tree->dbvt.m_root->volume;
        any = true;
    }
    if (!any) bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
    aabbMin = bounds.Mins();
    aabbMax = bounds.Maxs();
}

// Leaves are matched by their stored boxes, so the callback may receive a proxy whose exact box
// misses the one asked about.
void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    AabbCollector collector(callback);
    btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (auto& tree : _trees)
        if (tree->dbvt.m_root) tree->dbvt.collideTV(tree->dbvt.m_root, volume, collector);
}

// Bullet's stack walk, nearer child first, reading the callback's reach at every node, so that a
// cast that has found its nearest hit stops descending into what lies beyond it.
void LayeredBroadphase::WalkRay(const btDbvtNode* root, const btVector3& from, btBroadphaseRayCallback& callback,
                                const btVector3& aabbMin, const btVector3& aabbMax, std::vector<RayStep>& stack) {
    auto enters = [&](const btDbvtNode* node, btScalar& enter) {
        // Growing the node by the cast shape's box lets the shape travel as a point: a node from 4
        // to 6 and a shape from -0.5 to 0.5 give 3.5 to 6.5.
        btVector3 bounds[2] = {node->volume.Mins() - aabbMax, node->volume.Maxs() - aabbMin};
        enter = 0;
        return btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, enter, 0, callback.m_lambda_max);
    };
    stack.clear();
    btScalar enter;
    if (enters(root, enter)) stack.push_back({root, enter});
    while (!stack.empty()) {
        RayStep step = stack.back();
        stack.pop_back();
        // The callback may have shortened its reach since this node was pushed, so the entry
        // distance is checked again.
        if (!(step.enter < callback.m_lambda_max)) continue;
        if (!step.node->isinternal()) {
            callback.process(static_cast<const btBroadphaseProxy*>(step.node->data));
            continue;
        }
        btScalar enter0, enter1;
        bool hit0 = enters(step.node->childs[0], enter0), hit1 = enters(step.node->childs[1], enter1);
        if (hit0 && hit1) {
            // The farther child is pushed first, so the nearer is taken next. With entries at 3
            // and 8, a hit that cuts m_lambda_max to 5 gets the child at 8 dropped unopened.
            bool firstNearer = enter0 <= enter1;
            stack.push_back(firstNearer ? RayStep{step.node->childs[1], enter1} : RayStep{step.node->childs[0], enter0});
            stack.push_back(firstNearer ? RayStep{step.node->childs[0], enter0} : RayStep{step.node->childs[1], enter1});
        } else if (hit0) {
            stack.push_back({step.node->childs[0], enter0});
        } else if (hit1) {
            stack.push_back({step.node->childs[1], enter1});
        }
    }
}

// The end point is not used: m_lambda_max sets the reach, and it carries over, so a hit in one
// tree shortens the walk in the next. Each walk clears the shared _stack, so one must finish
// before another starts.
void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3&, btBroadphaseRayCallback& callback,
                                const btVector3& aabbMin, const btVector3& aabbMax) {
    for (auto& tree : _trees)
        if (tree->dbvt.m_root) WalkRay(tree->dbvt.m_root, rayFrom, callback, aabbMin, aabbMax, _stack);
}

void LayeredBroadphase::RayTest(const btVector3& rayFrom, btBroadphaseRayCallback& callback, const RayFilter& filter) {
    btVector3 none(0, 0, 0);
    for (auto& tree : _trees) {
        if (!tree->dbvt.m_root || !(tree->group & filter.groupMask)) continue;
        // With layerMask 5 (layers 0 and 2), a single-collider tree of layer 1 gives (5 >> 1) & 1
        // = 0 and is skipped. Trees of bodies are walked whatever the layer mask.
        if (filter.layersCurrent && tree->single && !((filter.layerMask >> tree->layer) & 1u)) continue;
        WalkRay(tree->dbvt.m_root, rayFrom, callback, none, none, _stack);
    }
}

}  // namespace engine
