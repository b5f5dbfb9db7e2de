#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace engine {

/// Base of what draws something: shown while enabled on an active object, with its own material.
/// Holds state only; a window build draws it.
class Renderer : public Behaviour {
    ENGINE_REFLECT(Renderer, engine::Behaviour)

public:
    Material material;

    /// Enabled on an active object: would be drawn.
    bool isVisible() const { return isActiveAndEnabled(); }

protected:
    Renderer() = default;
};

}  // namespace engine
