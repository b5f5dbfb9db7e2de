#pragma once

namespace engine::physics_detail {

/// Bullet collision groups by kind of object. Static colliders never meet each other, and
/// kinematic solids meet only triggers and dynamic bodies, so Bullet never pairs what cannot report.
enum CollisionGroup : int {
    kStatic = 1,
    kStaticTrigger = 2,
    kKinematic = 4,
    kKinematicTrigger = 8,
    kDynamic = 16,
    kDynamicTrigger = 32,
    kEverything = 63,
    kTriggerGroups = kStaticTrigger | kKinematicTrigger | kDynamicTrigger,
};

}  // namespace engine::physics_detail
