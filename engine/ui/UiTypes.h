#pragma once

namespace engine {

/// Registers the UI's component types with the content layer (sprites load as the content layer's pictures).
void RegisterUiTypes();

}  // namespace engine
