// Ray casts of PhysicsWorld: Bullet's broadphase finds the candidates, and each is tested along
// the part of the ray inside its box, so hits stay precise however long the ray is.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ObjectTags.h"
#include "engine/physics/PhysicsWorld.h"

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

    bool Accepts(const Collider& collider) const {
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
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // A collider of its own the ray cannot see costs no narrow test (a body's children are
        // filtered one by one below, since they may sit on different layers).
        if (object->getUserIndex2() == physics_detail::kColliderObject) {
            auto* collider = static_cast<const Collider*>(object->getUserPointer());
            if (collider && !ray.Accepts(*collider)) return true;
        }
        // The piece of the ray inside the candidate's box.
        float enter = 0, leave = ray.length;
        for (int axis = 0; axis < 3; ++axis) {
            float o = ray.origin[axis], d = ray.direction[axis];
            float lo = proxy->m_aabbMin[axis], hi = proxy->m_aabbMax[axis];
            if (d == 0) {
                if (o < lo || o > hi) return true;
                continue;
            }
            float t0 = (lo - o) / d, t1 = (hi - o) / d;
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) return true;
        }
        if (!ray.all && ray.found && enter > ray.closest.distance) return true;
        float start = std::max(0.0f, enter - kClipPadding);
        float end = std::min(ray.length, leave + kClipPadding);
        if (end <= start) return true;
        btTransform from(btQuaternion::getIdentity(), ray.origin + ray.direction * start);
        btTransform to(btQuaternion::getIdentity(), ray.origin + ray.direction * end);
        CandidateHits hits(ray, *object, start, end - start);
        btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(), object->getWorldTransform(), hits);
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
