/*
 * Forwards static physics calls to the PhysicsWorld of whichever World is current at the time of
 * the call, keeping no state of its own. Without a current World, the getters answer from the
 * project's settings, the setters do nothing and the queries find nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Null when there is no current World, so callers must test the result before using it.
PhysicsWorld* Current() {
    World* world = World::Current();
    return world ? &world->GetSystem<PhysicsWorld>() : nullptr;
}

}  // namespace

const EnumInfo& EnumTraits<QueryTriggerInteraction>::Info() {
    static const EnumInfo info{"QueryTriggerInteraction", {{"UseGlobal", 0}, {"Ignore", 1}, {"Collide", 2}}};
    return info;
}

Vector3 Physics::gravity() {
    PhysicsWorld* physics = Current();
    return physics ? physics->gravity() : PhysicsSettings::Project().gravity;
}

// Changes the current World only; the project's settings, which gravity() falls back on, stay as
// they are.
void Physics::setGravity(const Vector3& gravity) {
    if (PhysicsWorld* physics = Current()) physics->setGravity(gravity);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* physics = Current();
    return physics ? physics->queriesHitTriggers() : PhysicsSettings::Project().queriesHitTriggers;
}

void Physics::setQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* physics = Current()) physics->setQueriesHitTriggers(hit);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* physics = Current()) physics->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* physics = Current();
    // The settings store which layers meet, the opposite of what is asked here, hence the
    // negation.
    return physics ? physics->GetIgnoreLayerCollision(a, b) : !PhysicsSettings::Project().LayersMeet(a, b);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = Current();
    // The null hit pointer asks only whether something is hit; the overload below passes the
    // address of the caller's RaycastHit instead.
    return physics && physics->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = Current();
    return physics && physics->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers);
    return hits;
}

void Physics::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // Cleared before the World is looked up, so old hits do not survive a call made without one.
    hits.clear();
    if (PhysicsWorld* physics = Current()) physics->RaycastAll(origin, direction, maxDistance, layerMask, triggers, hits);
}

// Casts a ray whose reach is the length of the segment. From (0, 0, 0) to (3, 0, 4) the direction
// is (3, 0, 4), not normalized, and the distance is 5.
bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = Current();
    return physics && physics->Raycast(start, end - start, nullptr, math::Magnitude(end - start), layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = Current();
    return physics && physics->Raycast(start, end - start, &hit, math::Magnitude(end - start), layerMask, triggers);
}

void Physics::CollidersInBounds(const Bounds& bounds, std::vector<Collider*>& found, int layerMask,
                                QueryTriggerInteraction triggers) {
    // As in RaycastAll, the list ends up empty when there is no current World.
    found.clear();
    if (PhysicsWorld* physics = Current()) physics->CollidersInBounds(bounds, layerMask, triggers, found);
}

}  // namespace engine
