#pragma once

#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"

namespace engine {
class Image;
}

/// A shooter's wind-up indicator: two radial fills that are empty when a wind-up starts and full
/// when the shot comes.
class ShootDelayIndicator : public VNBehaviour {
    ENGINE_REFLECT(ShootDelayIndicator, VNBehaviour)

    engine::Ref<engine::Image> fillCircle;
    engine::Ref<engine::Image> fillIcon;

    /// Sets both fills; the images clamp `value` to 0..1.
    void UpdateFill(float value);
};
