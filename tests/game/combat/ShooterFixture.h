#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "base/VNBehaviour.h"
#include "game/combat/IDamageable.h"
#include "tests/game/combat/CombatWorld.h"

/// A damageable stand-in that records every hit it takes.
class Dummy : public VNBehaviour, public IDamageable {
public:
    struct Taken {
        engine::GameObject* source;
        float damage;
    };
    GameTeam _team = GameTeam::Player;
    float _health = 1;
    std::vector<Taken> hits;

    GameTeam team() const override { return _team; }
    void setTeam(GameTeam team) override { _team = team; }
    float health() const override { return _health; }
    void setHealth(float health) override { _health = health; }
    void Hit(engine::GameObject* source, float damage) override {
        hits.push_back({source, damage});
        _health -= damage;
    }
};

/// A World of stand-ins in play (see CombatWorld) on a floor like the first map's; shooters, bullets and
/// targets are placed under the map, stepped at 60 frames a second.
class ShooterFixture : public ::testing::Test {
protected:
    ShooterFixture();

    StageStandIn& game() const;
    PlayerStandIn& player() const;
    engine::GameObject& map() const;
    /// An instance of a shipped template under the map, at a position, turned about the vertical.
    engine::GameObject* Spawn(const std::string& path, const engine::Vector3& position, float yaw = 0);
    /// A box collider with a Dummy on the same object.
    Dummy* Target(const engine::Vector3& position, const engine::Vector3& size, GameTeam team);
    /// Puts the player there, facing along yaw degrees (0 is +z).
    void PlacePlayer(const engine::Vector3& position, float yaw = 0);
    void Seconds(double seconds) { app.test().StepSeconds(seconds); }
    void Frame() { app.test().StepFrame(); }
    void Frames(int count) { app.test().StepFrames(count); }
    double now() { return app.test().world().time().time; }

    CombatWorld app;
};
