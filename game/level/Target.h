#pragma once

#include <memory>

#include "engine/content/Template.h"
#include "engine/core/Ref.h"
#include "game/combat/IDamageable.h"
#include "game/level/InputMechanism.h"

/// A shooting target on a pole: it switches on for good once it has taken `_health` damage (from
/// the sword, a bounced bullet or a laser). Then the disc is hidden, the pole shakes and a burst
/// plays where the disc was.
class Target : public InputMechanism, public IDamageable {
    ENGINE_REFLECT(Target, InputMechanism)

    GameTeam _team = GameTeam::None;  ///< read by bullets, which spare their own side
    float _health = 0;                ///< hits needed; at 0 or below the target cannot be hit
    engine::Ref<engine::GameObject> pole;
    engine::Ref<engine::GameObject> target;  ///< the disc
    std::shared_ptr<engine::Template> targetHitVFXPrefab;
    /// Pips that count the hits still needed: its first `_health` children show while more than
    /// one hit is needed, and one goes out with each hit. None when empty.
    engine::Ref<engine::GameObject> hitMarks;

    GameTeam team() const override { return _team; }
    void setTeam(GameTeam value) override { _team = value; }
    float health() const override { return _health; }
    void setHealth(float value) override { _health = value; }
    void Awake() override;
    /// `source` is not used; neither the game state nor the team is looked at.
    void Hit(engine::GameObject* source, float damage) override;

private:
    void ShowHitMarks();
    bool _countsHits = false;  ///< it needed more than one hit when the level began
};
