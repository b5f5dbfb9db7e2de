#pragma once

#include <string>

#include "engine/render/MeshRenderer.h"

namespace engine {

class GameObject;

/// A new object in the current World showing a built-in shape with the collider that fits it: a
/// box for the cube and the plane (the plane's box has no thickness), a sphere, a capsule for
/// the capsule and the cylinder. Named after the shape; at the root or under `parent`.
GameObject* CreatePrimitive(PrimitiveType type, GameObject* parent = nullptr);

}  // namespace engine
