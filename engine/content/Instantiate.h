#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace engine {

class Template;
class Transform;

/// Copies an object tree outside any World: every reflected component is created anew with its
/// serialized fields copied, and references that pointed inside the original tree point at the
/// copy's own objects. References outside the tree are kept as they are.
std::unique_ptr<GameObject> CloneTree(const GameObject& original);

/// Copies a template or a live object into the current World, at the root or under `parent`
/// (keeping the original's local pose), and runs Awake and OnEnable inside the call, parents
/// before children, components in order.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
/// The same, placed at a world position and rotation.
GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
