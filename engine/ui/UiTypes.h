#pragma once

namespace engine {

/// Registers the UI's component types and the sprite loader (.png, .jpg) with the content layer.
void RegisterUiTypes();

}  // namespace engine
