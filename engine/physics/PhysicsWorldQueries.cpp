// Ray casts of PhysicsWorld: Bullet's broadphase finds the candidates, and each is tested along
// the part of the ray inside its box, so hits stay precise however long the ray is.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionGroups.h"
#include "engine/physics/LayeredBroadphase.h"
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

// How far outside a sphere or box a ray may pass and still be cast against it: far more than the
// cast's own error, so that skipping the others never changes a hit.
constexpr float kMissSlack = 0.01f;

// The piece of a ray (in a box's own frame) inside the box of half size `half`, within [enter, leave].
bool ClipToBox(const btVector3& from, const btVector3& way, const btVector3& half, float& enter, float& leave) {
    for (int axis = 0; axis < 3; ++axis) {
        float o = from[axis], d = way[axis];
        if (d == 0) {
            if (o < -half[axis] || o > half[axis]) return false;
            continue;
        }
        float t0 = (-half[axis] - o) / d, t1 = (half[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

enum class Reach { Wide, Through, Unsure };

// Whether the piece [start, end] of the ray passes wide of a sphere or box, or surely enters it
// from outside, by more than the cast's error either way; the cast tells the rest and every
// other shape. A box's edges are rounded by its margin, so only its core counts as surely hit.
// `enter` is where the ray could first touch the shape at the earliest (start when unknown).
Reach ReachOf(const btCollisionObject& object, const btVector3& origin, const btVector3& direction, float start,
              float end, float& enter) {
    enter = start;
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        float radius = static_cast<const btSphereShape*>(shape)->getRadius();
        btVector3 towards = pose.getOrigin() - origin;
        float along = std::clamp(towards.dot(direction), start, end);
        float nearest = (origin + direction * along - pose.getOrigin()).length();
        if (nearest > radius + kMissSlack) return Reach::Wide;
        float outer = radius + kMissSlack, middle = towards.dot(direction);
        enter = std::max(start, middle - std::sqrt(std::max(0.0f, outer * outer - nearest * nearest)));
        bool outside = towards.length() > radius + kMissSlack;
        return outside && nearest < radius - kMissSlack ? Reach::Through : Reach::Unsure;
    }
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return Reach::Unsure;
    const auto* box = static_cast<const btBoxShape*>(shape);
    btVector3 slack(kMissSlack, kMissSlack, kMissSlack);
    btVector3 from = pose.invXform(origin), way = pose.getBasis().transpose() * direction;
    float leave = end;
    btVector3 outer = box->getHalfExtentsWithMargin() + slack;
    if (!ClipToBox(from, way, outer, enter, leave)) return Reach::Wide;
    bool outside = std::abs(from.x()) > outer.x() || std::abs(from.y()) > outer.y() || std::abs(from.z()) > outer.z();
    btVector3 core = box->getHalfExtentsWithoutMargin() - slack;
    if (!outside || core.x() <= 0 || core.y() <= 0 || core.z() <= 0) return Reach::Unsure;
    float coreEnter = start, coreLeave = end;
    return ClipToBox(from, way, core, coreEnter, coreLeave) ? Reach::Through : Reach::Unsure;
}

}  // namespace

struct PhysicsWorld::Ray {
    btVector3 origin;
    btVector3 direction;  // unit
    float length;
    int layerMask;
    bool hitTriggers;
    bool all;
    bool any = false;  // only whether something is hit counts, not what is nearest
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
    float start = std::max(0.0f, enter - kClipPadding);
    float end = std::min(ray.length, leave + kClipPadding);
    if (end <= start) return;
    float earliest;
    Reach reach = ReachOf(object, ray.origin, ray.direction, start, end, earliest);
    if (reach == Reach::Wide || (!ray.all && ray.found && earliest > ray.closest.distance)) return;
    if (reach == Reach::Through && ray.any) {
        // Only a sphere or box of its own; whether it is hit is all that is asked.
        const Collider* collider = PhysicsWorld::ColliderOf(object, -1);
        if (collider && ray.Accepts(*collider)) ray.found = true;
        return;
    }
    if (object.getUserIndex2() == physics_detail::kColliderObject &&
        object.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        CastAtBox(ray, object);
        return;
    }
    btTransform from(btQuaternion::getIdentity(), ray.origin + ray.direction * start);
    btTransform to(btQuaternion::getIdentity(), ray.origin + ray.direction * end);
    CandidateHits hits(ray, object, start, end - start);
    // Bullet takes the object as non-const but only reads it.
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&object), object.getCollisionShape(),
                                    object.getWorldTransform(), hits);
}

// The piece of the ray inside a world box, as distances along it; false when it misses the box.
bool ClipToBounds(const PhysicsWorld::Ray& ray, const btVector3& lo, const btVector3& hi, float& enter, float& leave) {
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
        if (ClipToBounds(ray, proxy->m_aabbMin, proxy->m_aabbMax, enter, leave))
            CastAtObject(ray, *static_cast<btCollisionObject*>(proxy->m_clientObject), enter, leave);
        // A nearest-only cast need not look at boxes that begin beyond its nearest hit, and a
        // cast that asks only whether it hits is done.
        if (ray.any && ray.found) m_lambda_max = -1;
        else if (!ray.all && ray.found) m_lambda_max = std::min(m_lambda_max, ray.closest.distance + kClipPadding);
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

// Trees of triggers the ray ignores, and of colliders on layers outside its mask, are not walked;
// layers count only while every collider is filed under the layer it has now.
void PhysicsWorld::CastRay(Ray& ray) const {
    Candidates candidates(ray);
    LayeredBroadphase::RayFilter filter;
    filter.layerMask = static_cast<uint32_t>(ray.layerMask);
    filter.layersCurrent = GameObject::layerChangeCount() == _layersFiledAt;
    if (!ray.hitTriggers) filter.groupMask = ~physics_detail::kTriggerGroups;
    _broadphase->RayTest(ray.origin, candidates, filter);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) const {
    Vector3 unit = math::Normalize(direction);
    if (unit == Vector3(0.0f) || !(maxDistance > 0)) return false;
    Ray ray{physics_detail::ToBt(origin), physics_detail::ToBt(unit), std::min(maxDistance, kLongestRay), layerMask,
            TriggersHit(triggers, _settings.queriesHitTriggers), false, hit == nullptr, false, {}, nullptr};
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
            Physics::kAllLayers, true, false, false, false, {}, nullptr};
    ray.only = &collider;
    btVector3 lo, hi;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
    float enter, leave;
    if (ClipToBounds(ray, lo, hi, enter, leave)) CastAtObject(ray, *object, enter, leave);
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
            TriggersHit(triggers, _settings.queriesHitTriggers), true, false, false, {}, nullptr};
    ray.hits = &hits;
    CastRay(ray);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

}  // namespace engine
