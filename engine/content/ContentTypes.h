#pragma once

namespace engine {

/// Registers the content layer's asset loaders (templates, text) and the scene loader with the
/// application. Call once at start-up, before other modules' Register…Types.
void RegisterContentTypes();

}  // namespace engine
