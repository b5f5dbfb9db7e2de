#pragma once

namespace engine {

/// Registers the render module's reflected types (renderers, materials, particle systems,
/// cameras, the follow rig). Call once at start-up.
void RegisterRenderTypes();

}  // namespace engine
