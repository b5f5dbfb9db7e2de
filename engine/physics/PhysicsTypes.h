#pragma once

namespace engine {

/// Registers the physics components and records with the reflection registry. Call once at start-up.
void RegisterPhysicsTypes();

}  // namespace engine
