#include "game/combat/ShieldReturnLine.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "game/combat/Umbrella.h"
#include "game/player/Player.h"
#include "tests/game/combat/ShooterFixture.h"

using engine::Vector3;

namespace {

class ShieldReturnLineTest : public ShooterFixture {
protected:
    /// How far the shipped player's return line reaches, along the ground, with the shield up.
    float Reach() {
        Frame();
        engine::LineRenderer* line = nullptr;
        for (ShieldReturnLine* found : player().gameObject().GetComponentsInChildren<ShieldReturnLine>()) line = found->_lineRenderer.get();
        if (!line || line->positionCount() != 2) return -1;
        Vector3 span = line->GetPosition(1) - line->GetPosition(0);
        return std::sqrt(span.x * span.x + span.z * span.z);
    }
};

// The line shows the way a returned bullet flies, to what would stop it: level geometry, or a live
// body of another side; the player's own side lets it through, and with nothing ahead it runs its
// full length.
TEST_F(ShieldReturnLineTest, RunsAlongTheFacingToWhatWouldStopAReturnedBullet) {
    PlacePlayer(Vector3(0, 0, 0));
    player().umbrella->SwapUmbrellaMode(UmbrellaMode::Shield);
    const float open = Reach();
    EXPECT_NEAR(open, 12, 0.01f) << "nothing ahead";

    Target(Vector3(0, 1.2f, 4), Vector3(1, 2, 1), GameTeam::Player);
    EXPECT_NEAR(Reach(), open, 0.01f) << "one of the player's side does not stop it";

    Dummy* enemy = Target(Vector3(0, 1.2f, 6), Vector3(1, 2, 1), GameTeam::Enemy);
    const float toEnemy = Reach();
    EXPECT_LT(toEnemy, 6) << "it ends at the enemy";
    EXPECT_GT(toEnemy, 4.5f);

    enemy->setHealth(0);
    EXPECT_NEAR(Reach(), open, 0.01f) << "a dead one lets it through";

    PlacePlayer(Vector3(0, 0, 0), 90);
    Spawn("Prefabs/Block", Vector3(3, 1.3f, 0));
    const float toBlock = Reach();
    EXPECT_LT(toBlock, 3) << "it follows the player's facing and ends at the block";
    EXPECT_GT(toBlock, 1.5f);
}

}  // namespace
