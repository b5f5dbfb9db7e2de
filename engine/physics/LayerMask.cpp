/*
 * Translates between layer names, layer numbers and bit masks through the project-wide
 * PhysicsSettings.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/PhysicsSettings.h"

namespace engine {

void LayerMask::Reflect(TypeBuilder<LayerMask>& type) { type.Field("value", &LayerMask::value); }

int LayerMask::NameToLayer(const std::string& name) {
    return name.empty() ? -1 : PhysicsSettings::Project().FindLayer(name);
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= PhysicsSettings::kLayerCount) return {};
    return PhysicsSettings::Project().layerNames[static_cast<size_t>(layer)];
}

// Repeated names set the same bit. Layers 0 and 3 give 1 | 8 = 9; if no name is known the mask is
// 0.
int LayerMask::GetMask(std::initializer_list<std::string> names) {
    unsigned bits = 0;
    for (const std::string& name : names) {
        int layer = NameToLayer(name);
        if (layer >= 0) bits |= 1u << layer;
    }
    return static_cast<int>(bits);
}

}  // namespace engine
