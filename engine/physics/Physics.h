#pragma once

#include <limits>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

/// Queries and settings of the current World's physics.
class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    /// The default query mask: every layer but "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Units per second squared.
    static Vector3 gravity();
    static void setGravity(const Vector3& gravity);
    /// Whether queries with QueryTriggerInteraction::UseGlobal hit triggers.
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
    /// Stops (or lets) layers a and b meet, in this World, from the next physics step.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    /// True when the ray from `origin` along `direction` (any length) meets a collider on the layers
    /// of `layerMask` within `maxDistance` units. Colliders the ray starts inside are not hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// As above, answering the nearest hit in `hit`.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// As above, into a caller's list (cleared first), which keeps its memory between calls.
    static void RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// True when a collider lies on the segment from `start` to `end`.
    static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider on the layers of `layerMask` whose world box meets `bounds`, into `found`
    /// (cleared first; it keeps its memory): the candidates for many casts in one region, each
    /// then tested with Collider::Raycast.
    static void CollidersInBounds(const Bounds& bounds, std::vector<Collider*>& found,
                                  int layerMask = kDefaultRaycastLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
