/*
 * Fires the shipped bullet template through the physics of a running World and checks its flight,
 * whom it hurts, how it ends and how it bounces. Fire spawns a bullet, Target places a dummy that
 * records its hits, and Seconds runs frames while collecting the impact effects seen. A bullet may
 * be destroyed during those frames, so the tests follow it through an engine::Ref and look at the
 * raw pointer only where it should still be flying.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/Bullet.h"
#include "game/combat/UmbrellaShield.h"
#include "tests/game/combat/ShooterFixture.h"

using engine::Vector3;

namespace {

class BulletTest : public ShooterFixture {
protected:
    /// A bullet of the shipped template, high over the map, flying along +x.
    Bullet* Fire(const Vector3& at = Vector3(-3, 4, 0), const Vector3& forward = Vector3(1, 0, 0)) {
        engine::GameObject* object = Spawn("Prefabs/Bullet", at);
        if (!object) return nullptr;
        object->transform().setForward(forward);
        return object->GetComponent<Bullet>();
    }
    /// Runs frames, noting the impact effects that appear under the game object (not the map);
    /// they remove themselves once played.
    void Seconds(double seconds) {
        double end = now() + seconds;
        // The small margin stops rounding in the summed frame times from adding one more frame at
        // the end.
        while (now() < end - 1e-9) {
            Frame();
            // Effects are looked for after each frame, since one that appeared and removed itself
            // between two checks would be missed. The set keeps one id per effect however many
            // frames it lives.
            for (const auto& child : game().gameObject().children())
                if (child->GetComponent<engine::ParticleSystem>()) _effects.insert(child->instanceId());
        }
    }
    int Effects() const { return static_cast<int>(_effects.size()); }
    std::set<uint64_t> _effects;
};

TEST_F(BulletTest, FliesStraightAtItsSpeedAndIsGoneAfterItsLifetime) {
    Bullet* bullet = Fire(Vector3(0, 4, 0), Vector3(0, 0, 1));
    ASSERT_NE(bullet, nullptr);
    EXPECT_FLOAT_EQ(bullet->lifetime, 8);
    engine::Ref<Bullet> alive = bullet;
    Seconds(1);
    // The allowed error is the distance flown in one frame at 60 frames per second, plus a little
    // for rounding.
    EXPECT_NEAR(bullet->transform().position().z, bullet->moveSpeed, bullet->moveSpeed / 60 + 1e-3f);
    EXPECT_NEAR(bullet->transform().position().y, 4, 1e-4f);
    // This reaches 7.9 s and the next run 8.1 s, so the two checks close in on the lifetime of 8
    // from both sides.
    Seconds(6.9);
    EXPECT_TRUE(alive);
    Seconds(0.2);
    EXPECT_FALSE(alive);
    EXPECT_EQ(Effects(), 0);  // expiry shows no impact
}

TEST_F(BulletTest, HurtsOnlyLivingThingsOfAnotherSideAndOnlyOnce) {
    struct Case {
        const char* name;
        GameTeam team;
        float health;
        bool hurt;
    };
    const Case cases[] = {
        {"player side", GameTeam::Player, 1, true},
        {"no side", GameTeam::None, 1, true},
        {"own side", GameTeam::Enemy, 1, false},
        {"already dead", GameTeam::Player, 0, false},
    };
    for (const Case& item : cases) {
        Dummy* target = Target(Vector3(0, 4, 0), Vector3(1, 1, 1), item.team);
        // Health is set after the target is made, so the last case has a body in the way that
        // already counts as dead.
        target->_health = item.health;
        Bullet* bullet = Fire();
        engine::Ref<Bullet> alive = bullet;
        // The address is taken before the flight because a bullet that hits is destroyed by the
        // time the recorded source is compared.
        const engine::GameObject* fired = &bullet->gameObject();
        Seconds(0.6);
        if (item.hurt) {
            ASSERT_EQ(target->hits.size(), 1u) << item.name;
            EXPECT_EQ(target->hits[0].source, fired) << item.name;
            EXPECT_FLOAT_EQ(target->hits[0].damage, 1) << item.name;
            EXPECT_FALSE(alive) << item.name;
            EXPECT_EQ(Effects(), 1) << item.name;
        } else {
            EXPECT_TRUE(target->hits.empty()) << item.name;
            ASSERT_TRUE(alive) << item.name;  // flies on untouched
            // Starting at x = -3, the bullet must have crossed the whole target, which spans -0.5
            // to 0.5, to be past 1.
            EXPECT_GT(bullet->transform().position().x, 1) << item.name;
            EXPECT_NEAR(bullet->transform().forward().x, 1, 1e-5f) << item.name;
            engine::Destroy(&bullet->gameObject());
        }
        engine::Destroy(&target->gameObject());
        // The effects set lives as long as the test, so it is emptied for the next case, and a
        // frame is run so that the destroyed objects are gone from the path.
        _effects.clear();
        Frame();
    }
}

TEST_F(BulletTest, TwoThingsEnteredInOneStepTakeOneHitBetweenThem) {
    Dummy* first = Target(Vector3(0, 4, 0), Vector3(1, 1, 1), GameTeam::Player);
    // Shifted by 0.2 in z only, so both boxes have their near face at x = -0.5 and the bullet
    // reaches them together. Which one is hurt is left open, hence the sum.
    Dummy* second = Target(Vector3(0, 4, 0.2f), Vector3(1, 1, 1), GameTeam::Player);
    Fire();
    Seconds(0.6);
    EXPECT_EQ(first->hits.size() + second->hits.size(), 1u);
}

TEST_F(BulletTest, LevelGeometryThatIsAlsoDamageableShowsTwoImpactsAndTakesOneHit) {
    Dummy* wall = Target(Vector3(0, 4, 0), Vector3(1, 2, 2), GameTeam::Player);
    wall->gameObject().setTag("Level");
    Bullet* bullet = Fire();
    engine::Ref<Bullet> alive = bullet;
    Seconds(0.6);
    EXPECT_EQ(wall->hits.size(), 1u);
    EXPECT_EQ(Effects(), 2);
    EXPECT_FALSE(alive);
    Seconds(1);
    for (const auto& child : game().gameObject().children())  // the effects remove themselves
        EXPECT_EQ(child->GetComponent<engine::ParticleSystem>(), nullptr) << child->name();

    // Level geometry of the bullet's own side stops it all the same.
    wall->_team = GameTeam::Enemy;
    // The wall keeps its record from the first bullet, so a count still at 1 below means this
    // second bullet did no harm.
    alive = Fire();
    Seconds(0.6);
    EXPECT_EQ(wall->hits.size(), 1u);
    EXPECT_FALSE(alive);
}

TEST_F(BulletTest, BounceTurnsOncePerBouncingObject) {
    Bullet* bullet = Fire();
    ASSERT_NE(bullet, nullptr);
    engine::GameObject* shieldA = app.test().world().CreateGameObject("ShieldA", &map());
    engine::GameObject* shieldB = app.test().world().CreateGameObject("ShieldB", &map());

    bullet->Bounce(Vector3(0, 0, 1), nullptr, GameTeam::Player);  // an absent source matches none so far
    EXPECT_NEAR(bullet->transform().forward().x, 1, 1e-5f);
    EXPECT_EQ(bullet->team, GameTeam::Enemy);

    bullet->Bounce(Vector3(0, 0, 1), shieldA, GameTeam::Player);
    EXPECT_NEAR(bullet->transform().forward().z, 1, 1e-5f);
    EXPECT_EQ(bullet->team, GameTeam::Player);
    // A repeated source is ignored as a whole: neither the new direction nor the new side is
    // taken. This keeps a bullet that is still touching a shield from turning again.
    bullet->Bounce(Vector3(-1, 0, 0), shieldA, GameTeam::Enemy);
    EXPECT_NEAR(bullet->transform().forward().z, 1, 1e-5f);
    EXPECT_EQ(bullet->team, GameTeam::Player);
    // A different source is accepted even though the side stays the same.
    bullet->Bounce(Vector3(-1, 0, 0), shieldB, GameTeam::Player);
    EXPECT_NEAR(bullet->transform().forward().x, -1, 1e-5f);
}

// Through a real shield trigger: the bullet leaves along the player's facing on the player's
// side, so it passes the player and hurts the enemy it was fired by.
TEST_F(BulletTest, TheShieldSendsABulletAlongThePlayersFacingPastThePlayer) {
    // The player stands well off the bullet's path, as only the facing matters here. The ally
    // dummy stands in for the player's side.
    PlacePlayer(Vector3(0, 0, -10), 90);  // facing +x
    engine::GameObject* shield = app.test().world().CreateGameObject("Shield", &map());
    shield->transform().setPosition(Vector3(0, 4, 0));
    auto* trigger = shield->AddComponent<engine::BoxCollider>();
    trigger->setSize(Vector3(0.4f, 1, 1));
    trigger->setIsTrigger(true);
    shield->AddComponent<UmbrellaShield>();
    // The bullet turns near the shield's front face at z = 0.5. Targets 2 deep reach from -1 to 1,
    // so its new path along x meets both.
    Dummy* ally = Target(Vector3(3, 4, 0), Vector3(1, 1, 2), GameTeam::Player);
    Dummy* enemy = Target(Vector3(6, 4, 0), Vector3(1, 1, 2), GameTeam::Enemy);

    Bullet* bullet = Fire(Vector3(0, 4, 3), Vector3(0, 0, -1));  // an enemy bullet coming in along −z
    Seconds(0.5);
    ASSERT_EQ(bullet->team, GameTeam::Player);
    EXPECT_NEAR(bullet->transform().forward().x, 1, 1e-4f);
    EXPECT_EQ(bullet->_lastBounceSource.get(), shield);
    Seconds(1);
    EXPECT_TRUE(ally->hits.empty());
    EXPECT_EQ(enemy->hits.size(), 1u);
}

}  // namespace
