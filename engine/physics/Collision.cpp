/*
 * Looks up the other side's object and transform through its collider, giving null when there is
 * none.
 */
#include "engine/physics/Collision.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace engine {

GameObject* Collision::gameObject() const { return _collider ? &_collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return _collider ? &_collider->transform() : nullptr; }

}  // namespace engine
