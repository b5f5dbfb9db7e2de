#pragma once

#include <memory>
#include <string>

#include "base/VNBehaviour.h"
#include "engine/content/Template.h"

/// A kill volume: whatever damageable thing enters it dies, whatever its team or health. It is
/// inert for its first half second, so that a character placed in it at the start survives. The
/// half second counts from its creation whether it is shown or not: a volume hidden before it armed
/// (a falling rock that lands sooner, a piece of a staggered group) arms when it is shown again.
class KillDamageable : public VNBehaviour {
    ENGINE_REFLECT(KillDamageable, VNBehaviour)

    static constexpr float ARM_DELAY = 0.5f;

    bool killOnCollision = false;
    bool killOnTrigger = false;
    /// While set the volume kills nothing.
    bool cancel = false;
    /// What a kill looks and sounds like where the victim went in (the water's splash); each may
    /// be left empty. A kill with an effect is traced as "splash".
    std::string killEffect;
    std::shared_ptr<engine::Template> killParticlePrefab;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Kill(engine::GameObject& victim);
    void ArmIn(float seconds);
    void Answer(const engine::Vector3& at);

    double _armAt = 0;          ///< game time at which the grace ends
    bool _arming = false;       ///< the timer that clears `cancel` is running
};
