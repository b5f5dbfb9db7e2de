#pragma once

#include "base/VNBehaviour.h"

/// A kill volume: whatever damageable thing enters it dies, whatever its team or health. It is
/// inert for its first half second, so that a character placed in it at the start survives.
class KillDamageable : public VNBehaviour {
    ENGINE_REFLECT(KillDamageable, VNBehaviour)

    static constexpr float ARM_DELAY = 0.5f;

    bool killOnCollision = false;
    bool killOnTrigger = false;
    /// While set the volume kills nothing.
    bool cancel = false;

    void Awake() override;
    void OnCollisionEnter(engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Kill(engine::GameObject& victim);
};
