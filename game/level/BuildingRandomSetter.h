#pragma once

#include "engine/math/Math.h"
#include "base/VNBehaviour.h"

/// Gives a background building a random height and size, for level-editing tools and authored
/// events; nothing in the running game calls it.
class BuildingRandomSetter : public VNBehaviour {
    ENGINE_REFLECT(BuildingRandomSetter, VNBehaviour)

    float minHeight = 0;  ///< world height of the object
    float maxHeight = 0;
    engine::Vector3 minScale{0, 0, 0};
    engine::Vector3 maxScale{0, 0, 0};

    /// World height uniform in [minHeight, maxHeight] (x and z kept), then each local scale axis
    /// uniform between minScale and maxScale, drawn x, y, z.
    void SetScale();
};
