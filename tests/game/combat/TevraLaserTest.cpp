/*
 * Fires beams at targets and shields and reads back the line's points, the damage recorded by each
 * Dummy, the impact effect and the texture tiling. Beam and Shield build their objects under the
 * map, and stepping frames then drives the beam, so a test places its whole scene before the first
 * frame it measures. Expected points follow from the box sizes: a ray stops at a box's surface,
 * not at its centre. Reflections depend on the player's facing, which the fixture's constructor
 * fixes at +z.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/Tevra_Laser.h"
#include "game/combat/UmbrellaShield.h"
#include "tests/game/combat/ShooterFixture.h"

using engine::Vector3;

namespace {

// Beams built in code high over the map, away from the player, with the player's facing as the
// shields' mirror.
class TevraLaserTest : public ShooterFixture {
protected:
    TevraLaserTest() { PlacePlayer(Vector3(0, 0, -10), 0); }  // facing +z

    // The laser is added after the line and the effect object it works with, and its fields are
    // set before a frame runs. Texture lengths of 2 and 0.5 give the two tiling values different
    // factors per unit drawn.
    Tevra_Laser* Beam(const Vector3& at, const Vector3& forward, float maxLength = 10) {
        engine::GameObject* object = app.test().world().CreateGameObject("Beam", &map());
        object->transform().setPosition(at);
        object->transform().setForward(forward);
        // Starts off, so a line found enabled later was switched on by the beam.
        object->AddComponent<engine::LineRenderer>()->setEnabled(false);
        engine::GameObject* effect = app.test().world().CreateGameObject("HitEffect", object);
        // With no start of its own, the effect plays only once the beam has started it.
        effect->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
        auto* beam = object->AddComponent<Tevra_Laser>();
        beam->HitEffect = effect;
        beam->MaxLength = maxLength;
        beam->MainTextureLength = 2;
        beam->NoiseTextureLength = 0.5f;
        return beam;
    }
    engine::GameObject* Shield(const Vector3& at) {
        engine::GameObject* object = app.test().world().CreateGameObject("Shield", &map());
        object->transform().setPosition(at);
        auto* trigger = object->AddComponent<engine::BoxCollider>();
        // The depth of 0.2 puts the surface a beam meets 0.1 from the shield's centre.
        trigger->setSize(Vector3(1.5f, 2, 0.2f));
        trigger->setIsTrigger(true);
        object->AddComponent<UmbrellaShield>();
        return object;
    }
    static Vector3 Point(const Tevra_Laser& beam, int index) { return beam.Laser->GetPosition(index); }
    static float Hurt(const Dummy& dummy) {
        float total = 0;
        for (const auto& hit : dummy.hits) total += hit.damage;
        return total;
    }
};

TEST_F(TevraLaserTest, DamageFollowsTheTimeTheRayRestsOnTheTarget) {
    Dummy* target = Target(Vector3(0, 5, 4), Vector3(1, 1, 1), GameTeam::Enemy);
    Tevra_Laser* beam = Beam(Vector3(0, 5, 0), Vector3(0, 0, 1));
    Frame();  // the beam's first frame
    // Drops what the first frame dealt, so the sums below start from zero.
    target->hits.clear();
    Seconds(0.6);
    // The rate is one damage a second: 0.6 s gives 0.6, with a frame and a half (0.025) of slack.
    EXPECT_NEAR(Hurt(*target), 0.6f, 1.5f / 60);
    EXPECT_EQ(target->hits.back().source, &beam->gameObject());
    Seconds(0.4);
    // The hits are not cleared in between, so this is the total over 0.6 + 0.4 seconds.
    EXPECT_NEAR(Hurt(*target), 1.0f, 1.5f / 60);
    // The beam ends on the target, with the impact effect at the surface and playing.
    EXPECT_EQ(beam->Laser->positionCount(), 2);
    // The target's centre is at z = 4 and it is 1 deep, so its near face is at 3.5.
    EXPECT_NEAR(Point(*beam, 1).z, 3.5f, 1e-3f);
    EXPECT_TRUE(beam->Laser->enabled() && beam->LaserSaver);
    EXPECT_NEAR(beam->HitEffect->transform().position().z, 3.5f, 1e-3f);
    EXPECT_TRUE(beam->Hit.at(0)->isPlaying());
}

TEST_F(TevraLaserTest, TheShieldMirrorsTheBeamAboutThePlayersFacingAndTheShieldBecomesTheSource) {
    engine::GameObject* shield = Shield(Vector3(0, 5, 0));
    Dummy* behind = Target(Vector3(4, 5, 4), Vector3(1, 2, 1), GameTeam::Enemy);
    // Runs diagonally from (-4, 4) to the shield at the origin in x and z. Mirroring (1, 0, -1)
    // about +z gives (1, 0, 1), which leads on to the target at (4, 4).
    Tevra_Laser* beam = Beam(Vector3(-4, 5, 4), Vector3(1, 0, -1));
    Frames(3);
    ASSERT_EQ(beam->Laser->positionCount(), 3);
    Vector3 out = engine::math::Normalize(Point(*beam, 2) - Point(*beam, 1));
    EXPECT_NEAR(out.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(out.z, std::sqrt(0.5f), 1e-3f);
    ASSERT_FALSE(behind->hits.empty());
    EXPECT_EQ(behind->hits.back().source, shield);
    // The tiling follows the whole drawn length, reflected part included.
    float drawn = Tevra_Laser::CalculateLineDistance(*beam->Laser);
    EXPECT_NEAR(drawn, engine::math::Distance(Point(*beam, 0), Point(*beam, 1)) +
                           engine::math::Distance(Point(*beam, 1), Point(*beam, 2)), 1e-4f);
    // Length.x is the drawn length times MainTextureLength (2), Length.z the same length times
    // NoiseTextureLength (0.5).
    EXPECT_NEAR(beam->Length.x, drawn * 2, 1e-3f);
    EXPECT_NEAR(beam->Length.z, drawn * 0.5f, 1e-3f);
}

TEST_F(TevraLaserTest, ABeamFromAboveLeavesTheShieldLevel) {
    Shield(Vector3(0, 5, 0));
    Tevra_Laser* beam = Beam(Vector3(0, 8, -3), Vector3(0, -1, 1));
    Frames(2);
    ASSERT_EQ(beam->Laser->positionCount(), 3);
    // The beam comes in falling at 45 degrees, yet the part after the shield keeps the height of
    // the hit point.
    EXPECT_NEAR(Point(*beam, 2).y, Point(*beam, 1).y, 1e-4f);
    // The reflected part gets the full MaxLength of 10; the roughly 4.1 units travelled to the
    // shield are not taken off.
    EXPECT_NEAR(engine::math::Distance(Point(*beam, 2), Point(*beam, 1)), beam->MaxLength, 1e-3f);
}

TEST_F(TevraLaserTest, AThirdShieldInARowEndsTheBeam) {
    // +x, mirrored about +z each time: the path zigzags across two rows of shields.
    Shield(Vector3(2, 5, 0));
    Shield(Vector3(4, 5, 2.2f));
    Shield(Vector3(6, 5, 0));
    // In x and z the beam meets the shields' faces at (1.9, 0.1), (3.9, 2.1) and (5.9, 0.1), its z
    // direction flipping at the first two.
    Tevra_Laser* beam = Beam(Vector3(0, 5, 2), Vector3(1, 0, -1));
    Frames(2);
    // The start and three hits make four points; a third reflection would add a fifth.
    EXPECT_EQ(beam->Laser->positionCount(), 4);
    EXPECT_NEAR(Point(*beam, 3).x, 5.9f, 0.05f);
}

TEST_F(TevraLaserTest, ABeamThatMeetsNothingDrawsExactlyItsMaximumLengthWithNoImpact) {
    Dummy* target = Target(Vector3(0, 5, 4), Vector3(1, 1, 1), GameTeam::Enemy);
    Tevra_Laser* beam = Beam(Vector3(0, 5, 0), Vector3(0, 0, 1), 12);
    Frames(2);
    // The effect must be playing first, or its being stopped at the end would prove nothing.
    ASSERT_TRUE(beam->Hit.at(0)->isPlaying());
    engine::Destroy(&target->gameObject());
    Frames(3);  // gone at the end of the first, the tiling follows a frame later
    EXPECT_EQ(beam->Laser->positionCount(), 2);
    EXPECT_NEAR(Tevra_Laser::CalculateLineDistance(*beam->Laser), 12, 1e-4f);
    EXPECT_NEAR(beam->HitEffect->transform().position().z, 12, 1e-4f);
    EXPECT_FALSE(beam->Hit.at(0)->isPlaying());
    // 12 units times 2 gives 24, and the noise scale below is 12 times 0.5, which is 6.
    EXPECT_NEAR(beam->Length.x, 24, 1e-3f);
    EXPECT_EQ(beam->Laser->material.GetTextureScale(Tevra_Laser::MAIN_TEX), engine::Vector2(24, 1));
    EXPECT_EQ(beam->Laser->material.GetTextureScale(Tevra_Laser::NOISE), engine::Vector2(6, 1));
}

TEST_F(TevraLaserTest, DisablePrepareSwitchesTheLineOffForGood) {
    Dummy* target = Target(Vector3(0, 5, 4), Vector3(1, 1, 1), GameTeam::Enemy);
    Tevra_Laser* beam = Beam(Vector3(0, 5, 0), Vector3(0, 0, 1));
    Frames(2);
    ASSERT_TRUE(beam->Laser->enabled());
    beam->DisablePrepare();
    // Counted after the switch-off, so any later ray that reached the target would change the
    // number.
    size_t hits = target->hits.size();
    Seconds(0.5);
    EXPECT_FALSE(beam->Laser->enabled());
    EXPECT_TRUE(beam->UpdateSaver);
    EXPECT_EQ(target->hits.size(), hits);  // frozen: no more rays
    EXPECT_EQ(beam->Laser->positionCount(), 2);
    for (const auto& effect : beam->Effects) EXPECT_FALSE(effect->isPlaying());
}

TEST_F(TevraLaserTest, ALineBelowTwoPointsHasNoLength) {
    engine::GameObject* object = app.test().world().CreateGameObject("Line", &map());
    auto* line = object->AddComponent<engine::LineRenderer>();
    line->setPositionCount(1);
    EXPECT_EQ(Tevra_Laser::CalculateLineDistance(*line), 0);
    line->SetPositions({Vector3(0, 0, 0), Vector3(3, 4, 0), Vector3(3, 4, 2)});
    // The segments are 5 (a 3-4-5 triangle) and 2 long, 7 together.
    EXPECT_FLOAT_EQ(Tevra_Laser::CalculateLineDistance(*line), 7);
}

}  // namespace

namespace {

// Each pass puts a trigger volume at z = 2, between the beam's start and the target's face at 3.5.
// A hit on the target therefore means that the ray went through the volume's layer.
TEST_F(TevraLaserTest, BulletsAndTheBordersDoNotStopTheBeamOtherTriggersDo) {
    for (const char* layer : {"Bullet", "PlayerBorders", "Trigger"}) {
        bool passes = std::string(layer) != "Trigger";
        engine::GameObject* volume = app.test().world().CreateGameObject(layer, &map());
        volume->setLayer(engine::LayerMask::NameToLayer(layer));
        volume->transform().setPosition(Vector3(0, 5, 2));
        auto* box = volume->AddComponent<engine::BoxCollider>();
        box->setSize(Vector3(1, 1, 0.5f));
        box->setIsTrigger(true);
        Dummy* target = Target(Vector3(0, 5, 4), Vector3(1, 1, 1), GameTeam::Enemy);
        Tevra_Laser* beam = Beam(Vector3(0, 5, 0), Vector3(0, 0, 1));
        Frames(2);
        EXPECT_EQ(!target->hits.empty(), passes) << layer;
        // The objects are removed and a frame is run before the next layer, so that a leftover
        // volume or target cannot affect its result.
        for (engine::GameObject* object : {volume, &target->gameObject(), &beam->gameObject()}) engine::Destroy(object);
        Frame();
    }
}

}  // namespace
