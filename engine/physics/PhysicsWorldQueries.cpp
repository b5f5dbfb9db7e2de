// Ray casts of PhysicsWorld: Bullet's broadphase finds the candidates, and each is tested along
// the part of the ray inside its box, so hits stay precise however long the ray is.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ObjectTags.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

using physics_detail::FromBt;

constexpr float kLongestRay = 1e6f;
// How far past a candidate's box the tested piece of ray reaches, so a hit on its face is kept.
constexpr float kClipPadding = 0.01f;

}  // namespace

struct PhysicsWorld::Ray {
    btVector3 origin;
    btVector3 direction;  // unit
    float length;
    int layerMask;
    bool hitTriggers;
    bool all;
    bool found = false;
    RaycastHit closest;
    std::vector<RaycastHit>* hits = nullptr;
    const Collider* only = nullptr;  // a cast at one collider: the others of its body are skipped

    bool Accepts(const Collider& collider) const {
        if (only) return &collider == only;
        // The live layer: a change shows in queries at once, not only after the next step.
        unsigned layer = static_cast<unsigned>(collider.gameObject().layer()) & 31u;
        return ((static_cast<unsigned>(layerMask) >> layer) & 1u) && (hitTriggers || !collider.isTrigger());
    }
    void Add(const RaycastHit& hit) {
        if (all) hits->push_back(hit);
        if (!found || hit.distance < closest.distance) closest = hit;
        found = true;
    }
};

namespace {

// Hits of one candidate object, measured along the clipped piece of the ray.
struct CandidateHits final : btCollisionWorld::RayResultCallback {
    PhysicsWorld::Ray& ray;
    const btCollisionObject& object;
    float start, length;
    CandidateHits(PhysicsWorld::Ray& r, const btCollisionObject& o, float s, float l) : ray(r), object(o), start(s), length(l) {
        // Bullet's default cast misses rays that start close to a surface and errs by ~1e-3.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = PhysicsWorld::ColliderOf(object, child);
        if (!collider || !ray.Accepts(*collider)) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
        float distance = start + result.m_hitFraction * length;
        if (distance > ray.length) return m_closestHitFraction;
        RaycastHit hit;
        hit.distance = distance;
        hit.point = FromBt(ray.origin + ray.direction * distance);
        hit.normal = math::Normalize(FromBt(normal));
        hit.collider = collider;
        ray.Add(hit);
        // A nearest-only cast needs nothing further away within this object.
        return ray.all ? m_closestHitFraction : result.m_hitFraction;
    }
};

bool AnyAccepted(const PhysicsWorld::Ray& ray, const btCollisionObject& object) {
    if (object.getUserIndex2() == physics_detail::kColliderObject)
        return ray.Accepts(*static_cast<const Collider*>(object.getUserPointer()));
    const auto* body = static_cast<const Rigidbody*>(object.getUserPointer());
    if (!body) return false;
    for (const Collider* child : PhysicsWorld::ChildrenOf(*body))
        if (ray.Accepts(*child)) return true;
    return false;
}

// A box on its own answers exactly by the slab test, in its own frame, and far cheaper than the
// general convex cast. A ray that starts inside passes out of it unseen.
void CastAtBox(PhysicsWorld::Ray& ray, const btCollisionObject& object) {
    const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btTransform& pose = object.getWorldTransform();
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3 o = basis.transpose() * (ray.origin - pose.getOrigin());
    const btVector3 d = basis.transpose() * ray.direction;
    float enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int enterAxis = -1;
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(o[axis]) >= half[axis]) inside = false;
        if (d[axis] == 0) {
            if (std::fabs(o[axis]) > half[axis]) return;
            continue;
        }
        float t0 = (-half[axis] - o[axis]) / d[axis], t1 = (half[axis] - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            enterAxis = axis;
        }
        leave = std::min(leave, t1);
    }
    if (inside || enterAxis < 0 || enter > leave || enter < 0 || enter > ray.length) return;
    btVector3 localNormal(0, 0, 0);
    localNormal[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
    RaycastHit hit;
    hit.distance = enter;
    hit.point = FromBt(ray.origin + ray.direction * enter);
    hit.normal = FromBt(basis * localNormal);
    hit.collider = static_cast<Collider*>(object.getUserPointer());
    ray.Add(hit);
}

// Tests one collision object whose box the ray meets from `enter` to `leave` along it.
void CastAtObject(PhysicsWorld::Ray& ray, const btCollisionObject& object, float enter, float leave) {
    if (!ray.all && ray.found && enter > ray.closest.distance) return;
    // The layer and trigger filter first: it is cheap, and most candidates fail it.
    if (!AnyAccepted(ray, object)) return;
    if (object.getUserIndex2() == physics_detail::kColliderObject &&
        object.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        CastAtBox(ray, object);
        return;
    }
    float start = std::max(0.0f, enter - kClipPadding);
    float end = std::min(ray.length, leave + kClipPadding);
    if (end <= start) return;
    btTransform from(btQuaternion::getIdentity(), ray.origin + ray.direction * start);
    btTransform to(btQuaternion::getIdentity(), ray.origin + ray.direction * end);
    CandidateHits hits(ray, object, start, end - start);
    // Bullet takes the object as non-const but only reads it.
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&object), object.getCollisionShape(),
                                    object.getWorldTransform(), hits);
}

// The piece of the ray inside a box, as distances along it; false when it misses the box.
bool ClipToBox(const PhysicsWorld::Ray& ray, const btVector3& lo, const btVector3& hi, float& enter, float& leave) {
    enter = 0;
    leave = ray.length;
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis], d = ray.direction[axis];
        if (d == 0) {
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

struct Candidates final : btBroadphaseRayCallback {
    PhysicsWorld::Ray& ray;
    explicit Candidates(PhysicsWorld::Ray& r) : ray(r) {
        for (int axis = 0; axis < 3; ++axis) {
            m_rayDirectionInverse[axis] = ray.direction[axis] == 0 ? BT_LARGE_FLOAT : 1.0f / ray.direction[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0;
        }
        m_lambda_max = ray.length;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        float enter, leave;
        if (ClipToBox(ray, proxy->m_aabbMin, proxy->m_aabbMax, enter, leave))
            CastAtObject(ray, *static_cast<btCollisionObject*>(proxy->m_clientObject), enter, leave);
        return true;
    }
};

// Every accepted collider whose object's box meets a box.
struct BoxCandidates final : btBroadphaseAabbCallback {
    const PhysicsWorld::Ray& filter;
    std::vector<Collider*>& found;
    BoxCandidates(const PhysicsWorld::Ray& f, std::vector<Collider*>& out) : filter(f), found(out) {}

    bool process(const btBroadphaseProxy* proxy) override {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object.getUserIndex2() == physics_detail::kColliderObject) {
            auto* collider = static_cast<Collider*>(object.getUserPointer());
            if (filter.Accepts(*collider)) found.push_back(collider);
            return true;
        }
        if (const auto* body = static_cast<const Rigidbody*>(object.getUserPointer()))
            for (Collider* child : PhysicsWorld::ChildrenOf(*body))
                if (filter.Accepts(*child)) found.push_back(child);
        return true;
    }
};

bool TriggersHit(QueryTriggerInteraction triggers, bool projectDefault) {
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && projectDefault);
}

}  // namespace

void PhysicsWorld::CastRay(Ray& ray) const {
    btVector3 end = ray.origin + ray.direction * ray.length;
    Candidates candidates(ray);
    _broadphase->rayTest(ray.origin, end, candidates);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) const {
    Vector3 unit = math::Normalize(direction);
    if (unit == Vector3(0.0f) || !(maxDistance > 0)) return false;
    Ray ray{physics_detail::ToBt(origin), physics_detail::ToBt(unit), std::min(maxDistance, kLongestRay), layerMask,
            TriggersHit(triggers, _settings.queriesHitTriggers), false, false, {}, nullptr};
    CastRay(ray);
    if (ray.found && hit) *hit = ray.closest;
    return ray.found;
}

bool PhysicsWorld::CastAtCollider(const Collider& collider, const Vector3& origin, const Vector3& direction,
                                  RaycastHit& hit, float maxDistance) const {
    Vector3 unit = math::Normalize(direction);
    const btCollisionObject* object = ObjectOf(collider);
    if (!object || unit == Vector3(0.0f) || !(maxDistance > 0)) return false;
    Ray ray{physics_detail::ToBt(origin), physics_detail::ToBt(unit), std::min(maxDistance, kLongestRay),
            Physics::kAllLayers, true, false, false, {}, nullptr};
    ray.only = &collider;
    btVector3 lo, hi;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
    float enter, leave;
    if (ClipToBox(ray, lo, hi, enter, leave)) CastAtObject(ray, *object, enter, leave);
    if (ray.found) hit = ray.closest;
    return ray.found;
}

void PhysicsWorld::CollidersInBounds(const Bounds& bounds, int layerMask, QueryTriggerInteraction triggers,
                                     std::vector<Collider*>& found) const {
    found.clear();
    Ray filter{};
    filter.layerMask = layerMask;
    filter.hitTriggers = TriggersHit(triggers, _settings.queriesHitTriggers);
    BoxCandidates candidates(filter, found);
    _broadphase->aabbTest(physics_detail::ToBt(bounds.min()), physics_detail::ToBt(bounds.max()), candidates);
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                              QueryTriggerInteraction triggers, std::vector<RaycastHit>& hits) const {
    hits.clear();
    Vector3 unit = math::Normalize(direction);
    if (unit == Vector3(0.0f) || !(maxDistance > 0)) return;
    Ray ray{physics_detail::ToBt(origin), physics_detail::ToBt(unit), std::min(maxDistance, kLongestRay), layerMask,
            TriggersHit(triggers, _settings.queriesHitTriggers), true, false, {}, nullptr};
    ray.hits = &hits;
    CastRay(ray);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

}  // namespace engine
