#pragma once

namespace engine {

/// Registers the animation module's reflected types and the loader of animator controllers
/// (content/Animations/*.json). Call once at start-up, after RegisterContentTypes.
void RegisterAnimTypes();

}  // namespace engine
