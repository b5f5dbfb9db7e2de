#pragma once

#include <initializer_list>
#include <string>

#include "engine/content/TypeInfo.h"

namespace engine {

/// A set of the 32 physics layers, one bit per layer (bit n = layer n). Converts to and from int.
struct LayerMask {
    ENGINE_REFLECT(LayerMask, engine::NoBase)

    int value = 0;

    LayerMask() = default;
    LayerMask(int bits) : value(bits) {}
    operator int() const { return value; }

    /// The layer with this name in the project's settings, or -1.
    static int NameToLayer(const std::string& name);
    /// The name of layer 0..31, or empty for an unnamed or invalid layer.
    static std::string LayerToName(int layer);
    /// The mask of the named layers; unknown names are left out.
    static int GetMask(std::initializer_list<std::string> names);
};

}  // namespace engine
