/*
 * Runs the shipped shooter templates against a player moved in and out of range and checks
 * detection, wind-up, aiming, firing and the laser's beam cycle. Shots are observed from outside,
 * by the frame in which a new Bullet or the beam appears, so expected times allow for a few frames
 * of 1/60 s. A shot from the standard shooter also waits for an event in its shooting clip, about
 * 0.1 s after the wind-up. Where bullets should not end the fight, the player is put on the enemy
 * side or given a huge health.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Image.h"
#include "game/combat/Bullet.h"
#include "game/combat/EnemyShooter.h"
#include "game/combat/EnemyShooterLaser.h"
#include "game/combat/GunLine.h"
#include "game/combat/ShootDelayIndicator.h"
#include "game/combat/Tevra_Laser.h"
#include "game/combat/WeaponGunClassic.h"
#include "game/combat/WeaponGunLaser.h"
#include "game/play/LevelTrace.h"
#include "tests/game/combat/ShooterFixture.h"

using engine::Vector3;

namespace {

class EnemyShooterTest : public ShooterFixture {
protected:
    EnemyShooter* Shooter(const std::string& path = "Prefabs/EnemyShooter", const Vector3& at = Vector3(0, 0, 0)) {
        engine::GameObject* object = Spawn(path, at);
        return object ? object->GetComponent<EnemyShooter>() : nullptr;
    }
    /// Steps frames for `seconds`, noting the game time at which new bullets appear.
    std::vector<double> BulletTimes(double seconds) {
        std::vector<double> times;
        double end = now() + seconds;
        while (now() < end - 1e-9) {
            Frame();
            // Ids are kept across calls, so a bullet still flying from an earlier call is not
            // reported again. Two bullets appearing in one frame give two equal times.
            for (Bullet* bullet : app.test().world().FindObjectsOfType<Bullet>())
                if (_seen.insert(bullet->instanceId()).second) times.push_back(now());
        }
        return times;
    }
    std::set<uint64_t> _seen;
};

TEST_F(EnemyShooterTest, RangeIsASphereWhoseEdgeCountsAsInside) {
    EnemyShooter* shooter = Shooter();
    ASSERT_NE(shooter, nullptr);
    // Distances use all three axes: (3, 0, 4) is exactly 5 away and inside, while (3, 3, 3) is the
    // root of 27, about 5.2, and outside.
    shooter->detectionRange = 5;
    struct Case {
        Vector3 player;
        bool inRange;
    };
    const Case cases[] = {
        {{5, 0, 0}, true},      // exactly at the range
        {{3, 0, 4}, true},      // exactly at the range, diagonally
        {{5.01f, 0, 0}, false},
        {{0, 5.5f, 0}, false},  // straight above, beyond the range: height counts
        {{0, 4.5f, 0}, true},
        {{3, 3, 3}, false},     // 5.2 away over three axes
    };
    for (const Case& item : cases) {
        PlacePlayer(item.player);
        EXPECT_EQ(shooter->PlayerInRange(), item.inRange) << item.player.x << "," << item.player.y << "," << item.player.z;
    }
    engine::Destroy(&player().gameObject());
    Frame();
    EXPECT_FALSE(shooter->PlayerInRange());  // a destroyed player is out of every range
}

TEST_F(EnemyShooterTest, FirstShotComesAfterAFullWindUpAndLeavingRangeRestartsIt) {
    player().setTeam(GameTeam::Enemy);  // the shooter's bullets pass through
    EnemyShooter* shooter = Shooter();
    ASSERT_NE(shooter, nullptr);
    shooter->shootCooldown = 1;
    PlacePlayer(Vector3(0, 0, 20));
    EXPECT_TRUE(BulletTimes(0.5).empty());

    PlacePlayer(Vector3(0, 0, 5));
    double detected = now() + 1.0 / 60;  // the next frame sees the player
    // Long enough for the wind-up of 1 s, the clip's 0.1 s and a few frames, but too short for a
    // second wind-up, so exactly one shot is expected.
    std::vector<double> first = BulletTimes(1.3);
    ASSERT_EQ(first.size(), 1u);
    // The wind-up, then the shooting clip's event 0.1 s in.
    EXPECT_GE(first[0] - detected, 1.0);
    EXPECT_LE(first[0] - detected, 1.0 + 0.1 + 3.0 / 60);

    // Out of range 0.1 s before the second shot was due, back 0.2 s later: a full wind-up again.
    double secondDue = first[0] - 0.1 + 1.0;
    EXPECT_TRUE(BulletTimes(secondDue - 0.1 - now()).empty());
    PlacePlayer(Vector3(0, 0, 20));
    EXPECT_TRUE(BulletTimes(0.2).empty());
    EXPECT_FALSE(shooter->_playerDetected);
    PlacePlayer(Vector3(0, 0, 5));
    double back = now() + 1.0 / 60;
    std::vector<double> second = BulletTimes(1.3);
    ASSERT_EQ(second.size(), 1u);
    // A timer that had merely paused would fire about 0.2 s after the return, well short of this
    // bound.
    EXPECT_GE(second[0] - back, 1.0);
}

TEST_F(EnemyShooterTest, InRangeTheShooterFacesThePlayerLevelAndShowsLineAndFillingIndicator) {
    player().setTeam(GameTeam::Enemy);
    EnemyShooter* shooter = Shooter();
    ASSERT_NE(shooter, nullptr);
    shooter->shootCooldown = 2;
    PlacePlayer(Vector3(4, 3, 0));  // above the shooter's level: it only turns about the vertical
    Seconds(1.0);
    Vector3 forward = shooter->transform().forward();
    EXPECT_NEAR(forward.x, 1, 1e-4f);
    EXPECT_NEAR(forward.y, 0, 1e-4f);
    EXPECT_TRUE(shooter->animator->GetBool(EnemyShooter::AIM));

    GunLine* line = shooter->_gunLine.get();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->gameObject().activeSelf());
    auto* renderer = line->GetComponent<engine::LineRenderer>();
    ASSERT_EQ(renderer->positionCount(), 2);
    Vector3 start = line->transform().position();
    EXPECT_NEAR(engine::math::Distance(renderer->GetPosition(0), start), 0, 1e-4f);
    // The line is given in world space: it starts at the line object and runs its full length
    // along the shooter's forward, however near the player is.
    EXPECT_NEAR(engine::math::Distance(renderer->GetPosition(1), start + forward * line->length), 0, 1e-4f);

    ShootDelayIndicator* indicator = shooter->_shootDelayIndicator.get();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->gameObject().activeSelf());
    // One second of a two-second wind-up fills half. The margin covers the frame or two by which
    // detection lags, each worth less than 0.01.
    EXPECT_NEAR(indicator->fillCircle->fillAmount(), 0.5f, 0.02f);
    EXPECT_NEAR(indicator->fillIcon->fillAmount(), 0.5f, 0.02f);

    PlacePlayer(Vector3(0, 0, 20));
    Frame();
    EXPECT_FALSE(line->gameObject().activeSelf());
    EXPECT_FALSE(indicator->gameObject().activeSelf());
    EXPECT_FALSE(shooter->animator->GetBool(EnemyShooter::AIM));
}

TEST_F(EnemyShooterTest, OutsidePlayShootersNeitherTurnNorCountDown) {
    EnemyShooter* shooter = Shooter();
    ASSERT_NE(shooter, nullptr);
    shooter->shootCooldown = 1;
    PlacePlayer(Vector3(0, 0, 5));
    Seconds(0.5);
    game().Lose();
    ASSERT_EQ(game().state(), States::Lose);
    // Timer and facing are noted after the state has changed. The player then moves a quarter turn
    // to the side and stays for twice the cooldown, so any turning or counting would show.
    float timer = shooter->_shootTimer;
    engine::Quaternion facing = shooter->transform().rotation();
    PlacePlayer(Vector3(5, 0, 0));
    EXPECT_TRUE(BulletTimes(2).empty());
    EXPECT_FLOAT_EQ(shooter->_shootTimer, timer);
    EXPECT_LT(engine::math::Angle(shooter->transform().rotation(), facing), 1e-3f);
}

TEST_F(EnemyShooterTest, AFanGunFiresOneBulletPerSpawnPointTurnedLikeThePoint) {
    engine::GameObject* object = Spawn("Prefabs/EnemyShooterFan", Vector3(0, 0, 0), 30);
    ASSERT_NE(object, nullptr);
    auto* shooter = object->GetComponent<EnemyShooter>();
    // Called directly, so neither range nor wind-up plays a part and all the bullets appear at
    // once.
    shooter->Shoot();
    std::vector<float> angles;
    for (Bullet* bullet : app.test().world().FindObjectsOfType<Bullet>()) {
        EXPECT_TRUE(bullet->transform().IsChildOf(map().transform()));
        // Angles are measured from the shooter's own forward, so its yaw of 30 drops out and the
        // spawn points' own turns of -20, 0 and 20 remain.
        angles.push_back(engine::math::SignedAngle(shooter->transform().forward(), bullet->transform().forward(),
                                                   engine::math::kUp));
    }
    ASSERT_EQ(angles.size(), 3u);
    // Sorted because the order in which the World lists the bullets is not part of what is tested.
    std::sort(angles.begin(), angles.end());
    EXPECT_NEAR(angles[0], -20, 0.01f);
    EXPECT_NEAR(angles[1], 0, 0.01f);
    EXPECT_NEAR(angles[2], 20, 0.01f);
}

TEST_F(EnemyShooterTest, ALaserShooterFiresAfterEachWindUpAndHoldsTheBeamForItsDuration) {
    player().setHealth(1e6f);  // the beam rests on the player throughout
    engine::GameObject* object = Spawn("Prefabs/EnemyShooterLaser", Vector3(0, 0, 0));
    ASSERT_NE(object, nullptr);
    auto* shooter = object->GetComponent<EnemyShooterLaser>();
    ASSERT_TRUE(shooter->_laserGun);
    EXPECT_FLOAT_EQ(shooter->_laserGun->duration, shooter->laserDuration);  // copied at creation
    shooter->shootCooldown = 2;
    // The gun got its duration when it was created, so a later change has to be made on both
    // objects.
    shooter->laserDuration = shooter->_laserGun->duration = 1;
    engine::GameObject& beam = shooter->_laserGun->_laserVFX->gameObject();
    EXPECT_FALSE(beam.activeSelf());

    PlacePlayer(Vector3(0, 0, 5));
    double detected = now() + 1.0 / 60;
    std::vector<double> on, off;
    bool shown = false;
    // With a wind-up of 2 and a beam of 1 the cycle takes 3 s: on at 2, 5 and 8, off at 3, 6 and
    // 9. Stopping at 9.5 comes after the third beam and before a fourth at 11.
    while (now() < detected + 9.5) {
        Frame();
        // When the state flips, the old value picks the list: a beam that was shown has just gone
        // off.
        if (beam.activeSelf() != shown) (shown ? off : on).push_back(now() - detected);
        shown = beam.activeSelf();
        if (shown) {
            EXPECT_FALSE(shooter->_shootDelayIndicator->gameObject().activeSelf());
            EXPECT_TRUE(shooter->animator->GetBool(EnemyShooter::SHOOT));
        }
    }
    ASSERT_EQ(on.size(), 3u);
    ASSERT_EQ(off.size(), 3u);
    const double tolerance = 2.0 / 60;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(on[i], 2 + 3 * i, tolerance) << "beam " << i;
        EXPECT_NEAR(off[i] - on[i], 1, tolerance) << "beam " << i;
    }
    EXPECT_TRUE(shooter->_shootDelayIndicator->gameObject().activeSelf());  // back after the beam
    EXPECT_FALSE(shooter->animator->GetBool(EnemyShooter::SHOOT));
}

TEST_F(EnemyShooterTest, AShooterBeingRemovedFiresNothing) {
    EnemyShooter* shooter = Shooter();
    ASSERT_NE(shooter, nullptr);
    engine::Destroy(&shooter->gameObject());
    // Destruction is still pending, so the component can be called, yet it must not fire.
    shooter->Shoot();  // the clip's event in the frame of its death
    EXPECT_TRUE(app.test().world().FindObjectsOfType<Bullet>().empty());
}

// The trace holds a shot only when something flew: a gun without spawn points or without a
// bullet template fires nothing, and writes nothing, however long the player stands in range.
TEST_F(EnemyShooterTest, AGunThatFiresNothingWritesNoShot) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*breakGun)(WeaponGunClassic&);
        size_t shots;
    };
    const Case cases[] = {
        {"whole", [](WeaponGunClassic&) {}, 2},
        {"without spawn points", [](WeaponGunClassic& gun) { gun.bulletSpawnPointArray.clear(); }, 0},
        {"whose spawn point is gone", [](WeaponGunClassic& gun) { engine::Destroy(&gun.bulletSpawnPointArray[0]->gameObject()); }, 0},
        {"without a bullet", [](WeaponGunClassic& gun) { gun.bulletPrefab = nullptr; }, 0},
    };
    for (const Case& item : cases) {
        std::vector<std::string> lines;
        // The writer is static and holds a reference to this round's list, so it must be replaced
        // before the list goes out of scope at the end of the round.
        LevelTrace::SetWriter([&](const std::string& members) { lines.push_back(members); });
        player().setTeam(GameTeam::Enemy);
        EnemyShooter* shooter = Shooter();
        ASSERT_NE(shooter, nullptr);
        auto* gun = dynamic_cast<WeaponGunClassic*>(shooter->weapon.get());
        ASSERT_NE(gun, nullptr);
        item.breakGun(*gun);
        PlacePlayer(Vector3(0, 0, 5));
        // The wind-ups end at about 1.5 and 3.0 s and the shots follow 0.1 s later, the second
        // near 3.1. A third would need more than 4.5 s.
        Seconds(3.2);  // two wind-ups of 1.5 s
        EXPECT_EQ(lines.size(), item.shots) << item.name;
        for (const std::string& line : lines) EXPECT_EQ(line, R"("event": "shot", "object": "EnemyShooter")") << item.name;
        LevelTrace::SetWriter({});
        engine::Destroy(&shooter->gameObject());
        // Bullets still in flight are removed along with the shooter, so that no case starts with
        // remains of the last.
        for (Bullet* bullet : app.test().world().FindObjectsOfType<Bullet>()) engine::Destroy(&bullet->gameObject());
        Frame();
    }
}

// Hidden in the middle of a beam (a staggered group, a level piece switched off), a laser shooter
// comes back with the beam off and winds up afresh, instead of holding the beam for good.
TEST_F(EnemyShooterTest, ALaserShooterHiddenMidBeamComesBackWithTheBeamOff) {
    player().setHealth(1e6f);
    engine::GameObject* object = Spawn("Prefabs/EnemyShooterLaser", Vector3(0, 0, 0));
    ASSERT_NE(object, nullptr);
    auto* shooter = object->GetComponent<EnemyShooterLaser>();
    shooter->shootCooldown = 1;
    shooter->laserDuration = shooter->_laserGun->duration = 1;
    engine::GameObject& beam = shooter->_laserGun->_laserVFX->gameObject();
    PlacePlayer(Vector3(0, 0, 5));
    // The beam comes on at about 1 s and lasts until 2, so this stops in the middle of it.
    Seconds(1.5);
    ASSERT_TRUE(beam.activeSelf());
    object->SetActive(false);
    // Hidden for longer than the half second the beam had left, so its end passes while the
    // shooter is inactive.
    Seconds(2);
    object->SetActive(true);
    Frame();
    EXPECT_FALSE(beam.activeSelf());
    EXPECT_FALSE(shooter->animator->GetBool(EnemyShooter::SHOOT));
    EXPECT_TRUE(shooter->_shootDelayIndicator->gameObject().activeSelf());
    // Past the fresh wind-up of 1 s and inside the new beam. The next 1.2 s lead to about 2.4,
    // after the beam's end at 2 and before the following one at 3.
    Seconds(1.2);
    EXPECT_TRUE(beam.activeSelf()) << "the next beam after a full wind-up";
    Seconds(1.2);
    EXPECT_FALSE(beam.activeSelf());
}

}  // namespace
