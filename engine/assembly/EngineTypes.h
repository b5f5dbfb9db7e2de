#pragma once

namespace engine {

/// Registers every engine module's loaders and reflected types, the content layer's first. A
/// program calls it once at start-up, before the framework's and its own registrations.
void RegisterEngineTypes();

}  // namespace engine
