#pragma once

#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"

namespace engine {
class Rigidbody;
}

/// The umbrella's glider: while shown, the player falls no faster than its glide limit.
class UmbrellaGlider : public VNBehaviour {
    ENGINE_REFLECT(UmbrellaGlider, VNBehaviour)

    engine::Ref<engine::Rigidbody> _playerRb;

    void Awake() override;
    void FixedUpdate() override;
};
