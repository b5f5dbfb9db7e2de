/*
 * Plays the umbrella's three modes on a PlayerWorld's player: swaps, the sword's swing and damage,
 * the glider's fall limit and the shield's collider. A tap starts the attack animation, whose clip
 * later opens and closes the blade, so tests of the whole path step the world until that happens.
 * Others call PlayerAttack directly to open the blade without waiting for the clip. Blade state is
 * read from the sword's collider, because the sword's object stays active throughout Sword mode
 * while the blade is open only during a swing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/Enemy.h"
#include "game/combat/Umbrella.h"
#include "game/combat/UmbrellaGlider.h"
#include "game/combat/UmbrellaShield.h"
#include "game/combat/UmbrellaSword.h"
#include "game/play/LevelTrace.h"
#include "game/player/Player.h"
#include "game/player/PlayerAttack.h"
#include "game/player/PlayerBorders.h"
#include "tests/game/player/PlayerWorld.h"

using engine::Vector3;

namespace {

Umbrella& TheUmbrella(PlayerWorld& app) { return *app.player().umbrella; }
UmbrellaSword& Sword(PlayerWorld& app) { return *TheUmbrella(app).umbrellaSword; }
bool BladeOn(PlayerWorld& app) { return Sword(app)._myCollider->enabled(); }
engine::Animator& PlayerAnimator(PlayerWorld& app) { return *app.player().animator; }

// A tap on empty screen, where it swings the sword.
void TapScreen(PlayerWorld& app) { app.Tap({300, 900}); }

// A damageable target of a team standing `distance` in front of the player.
Enemy& Target(PlayerWorld& app, float distance, GameTeam team, float health = 1) {
    // The object is inactive until the collider, team and health are set, so it enters play
    // complete.
    engine::GameObject* object = app.test().Create("Target");
    object->SetActive(false);
    // The centre is raised by 1.2, half the capsule's height of 2.4, so its lower end is level
    // with the player's position. Its near side is 0.4 closer than `distance`.
    object->transform().setPosition(app.player().transform().position() + Vector3(0, 1.2f, distance));
    object->setLayer(engine::LayerMask::NameToLayer("Enemy"));
    auto* capsule = object->AddComponent<engine::CapsuleCollider>();
    capsule->setRadius(0.4f);
    capsule->setHeight(2.4f);
    auto* target = object->AddComponent<Enemy>();
    target->setTeam(team);
    target->setHealth(health);
    object->SetActive(true);
    return *target;
}

}  // namespace

TEST(UmbrellaTest, ExactlyTheCurrentModeIsShownAndEachChangeIsAnnouncedOnce) {
    PlayerWorld app;
    Umbrella& umbrella = TheUmbrella(app);
    std::vector<std::string> seen, traced;
    LevelTrace::SetWriter([&](const std::string& members) { traced.push_back(members); });
    // SwapUmbrellaMode stores the mode, then announces it, then changes what is shown; the
    // recorded suffixes would reveal another order.
    Umbrella::OnUmbrellaModeChange.Add([&](UmbrellaMode mode) {
        // Listeners see the new mode while the old mode's object is still shown.
        seen.push_back(std::string(Umbrella::ModeName(mode)) + (umbrella.umbrellaMode() == mode ? "" : " late") +
                       (umbrella.umbrellaSword->gameObject().activeSelf() ? " sword-shown" : ""));
    });
    auto shown = [&] {
        return std::vector<bool>{umbrella.umbrellaSword->gameObject().activeSelf(),
                                 umbrella.umbrellaShield->gameObject().activeSelf(),
                                 umbrella.umbrellaGlider->gameObject().activeSelf()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    umbrella.SwapUmbrellaMode(UmbrellaMode::Sword);  // the current mode: nothing
    umbrella.SwapUmbrellaMode(UmbrellaMode::Shield);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    umbrella.SwapUmbrellaMode(UmbrellaMode::Glider);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    // Three swaps give two entries, since the first asks for the current mode. The second has no
    // suffix because the sword was already hidden by then.
    EXPECT_EQ(seen, (std::vector<std::string>{"Shield sword-shown", "Glider"}));
    EXPECT_EQ(traced, (std::vector<std::string>{R"("event": "mode", "mode": "Shield")",
                                                R"("event": "mode", "mode": "Glider")"}));
}

TEST(UmbrellaTest, AModeOutsideTheThreeIsAnErrorAndShowsNothing) {
    PlayerWorld app;
    // Sets the value 7 directly and then asks for the visual, the step that reports it.
    TheUmbrella(app).setUmbrellaMode(static_cast<UmbrellaMode>(7));
    TheUmbrella(app).SetUmbrellaVisual();
    EXPECT_EQ(app.log().Count("Umbrella: 7 is not an umbrella mode (Sword, Shield or Glider)"), 1);
    // The sword is shown at the start, so the bad mode has hidden it rather than left the old
    // picture standing.
    EXPECT_FALSE(TheUmbrella(app).umbrellaSword->gameObject().activeSelf());
}

TEST(UmbrellaTest, TheGliderCutsAFastFallAndLeavesARiseAlone) {
    PlayerWorld app;
    // Switched off so that the borders have no part in the velocities measured below.
    app.player().GetComponentInChildren<PlayerBorders>()->setEnabled(false);
    app.PlacePlayer(Vector3(0, 50, 0));
    TheUmbrella(app).SwapUmbrellaMode(UmbrellaMode::Glider);
    float limit = app.player().gliderFallMaxSpeed;
    app.body().setVelocity(Vector3(0, -20, 0));
    app.Step();
    EXPECT_NEAR(app.body().velocity().y, limit, 0.25f);  // cut before the step, gravity adds one step's worth
    app.StepSeconds(1);
    // In a steady fall each step cuts the speed to the limit and gravity then adds 9.81 * 0.02,
    // about 0.196, so the body settles just past the limit.
    EXPECT_NEAR(app.body().velocity().y, limit - 9.81f * 0.02f, 1e-3f);
    app.body().setVelocity(Vector3(0, 6, 0));
    app.Step();
    // A rise of 6 loses that same 0.196 and nothing else.
    EXPECT_NEAR(app.body().velocity().y, 6 - 9.81f * 0.02f, 1e-3f);
}

TEST(UmbrellaTest, ATapInSwordModeSwingsAndTheClipOpensAndClosesTheBlade) {
    PlayerWorld app;
    app.Step();
    EXPECT_FALSE(BladeOn(app));
    TapScreen(app);
    EXPECT_TRUE(PlayerAnimator(app).IsInState("Attack"));
    bool opened = false;
    // The clip's event opens the blade some steps after the tap, so the loop stops at the first
    // step that shows it open, or gives up after 30.
    for (int i = 0; i < 30 && !opened; ++i) {
        app.Step();
        opened = BladeOn(app);
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(Sword(app).swordTrail->isEmitting());
    app.StepSeconds(0.5);
    EXPECT_FALSE(BladeOn(app));
    EXPECT_FALSE(Sword(app).swordTrail->isEmitting());
}

TEST(UmbrellaTest, ASwingCutsDownAnEnemyStandingInFrontAndSparksWhereItTouched) {
    PlayerWorld app;
    app.Ground();
    app.PlacePlayer();
    app.Step(5);
    // A Ref turns null when its object is destroyed, which is how the kill is seen below.
    engine::Ref<Enemy> enemy = &Target(app, 1.5f, GameTeam::Enemy);
    int sparks = 0;
    TapScreen(app);
    // Runs all 30 steps even after the enemy is gone. A spark effect is counted again in each step
    // it exists, so the sum tells only whether one appeared under the map.
    for (int i = 0; i < 30; ++i) {
        app.Step();
        for (engine::ParticleSystem* system : app.test().world().FindObjectsOfType<engine::ParticleSystem>())
            sparks += system->gameObject().name() == "SwordHit" && system->transform().IsChildOf(app.game().map()->transform());
    }
    EXPECT_FALSE(enemy);
    EXPECT_GT(sparks, 0);
}

TEST(UmbrellaTest, TapsDoNothingInShieldOrGliderModeOrOverTheInterface) {
    for (UmbrellaMode mode : {UmbrellaMode::Shield, UmbrellaMode::Glider}) {
        PlayerWorld app;
        TheUmbrella(app).SwapUmbrellaMode(mode);
        TapScreen(app);
        EXPECT_FALSE(PlayerAnimator(app).GetBool(PlayerAttack::ATTACK)) << Umbrella::ModeName(mode);
    }
    PlayerWorld app;
    // The handler gets the over-interface click directly while the player is still in Sword mode,
    // so the mode cannot be what holds the swing back.
    app.player().GetComponent<PlayerAttack>()->OnFastClickDetected(FastClickDetector::FastClick::OverUi);
    EXPECT_FALSE(PlayerAnimator(app).GetBool(PlayerAttack::ATTACK));
}

TEST(UmbrellaTest, SwitchingModeMidSwingClosesTheBladeAtOnce) {
    for (UmbrellaMode mode : {UmbrellaMode::Shield, UmbrellaMode::Glider}) {
        PlayerWorld app;
        // Opens the blade without a tap, so it is on at once and the swap meets it open.
        app.player().GetComponent<PlayerAttack>()->ActivateUmbrella(true);
        ASSERT_TRUE(BladeOn(app));
        TheUmbrella(app).SwapUmbrellaMode(mode);
        EXPECT_FALSE(BladeOn(app)) << Umbrella::ModeName(mode);
        EXPECT_EQ(PlayerAnimator(app).GetBool(PlayerAttack::BLOCK), mode == UmbrellaMode::Shield);
        app.StepSeconds(1);  // the swing's clip is gone: its closing event never comes
        // Coming back shows the sword again, but its collider has to stay off until a new swing
        // opens it.
        TheUmbrella(app).SwapUmbrellaMode(UmbrellaMode::Sword);
        EXPECT_FALSE(BladeOn(app)) << "back from " << Umbrella::ModeName(mode);
    }
}

TEST(UmbrellaTest, TheBladeHitsEveryDamageableItEntersWhateverItsTeam) {
    struct Case {
        GameTeam team;
        float health;
        float left;  // after two entries
    };
    for (Case item : {Case{GameTeam::Enemy, 1, 0}, Case{GameTeam::None, 3, 1}, Case{GameTeam::Player, 3, 1}}) {
        PlayerWorld app;
        // The arm held out forward, as in the middle of a swing.
        PlayerAnimator(app).setEnabled(false);
        Sword(app).transform().parent()->setLocalRotation(engine::math::Euler(-90, 0, 0));
        engine::Ref<Enemy> target = &Target(app, 1.7f, item.team, item.health);
        auto& attack = *app.player().GetComponent<PlayerAttack>();
        // Closing the blade for two steps lets it leave the target, so the next opening counts as
        // a new entry. At one damage each, health 3 ends at 1.
        for (int entry = 0; entry < 2; ++entry) {
            attack.ActivateUmbrella(true);
            app.Step(2);
            attack.ActivateUmbrella(false);
            app.Step(2);
        }
        // The target with health 1 is destroyed by the first entry, so its Ref is null here and
        // counts as 0.
        EXPECT_FLOAT_EQ(target ? target->health() : 0.0f, item.left) << static_cast<int>(item.team);
        EXPECT_FALSE(app.player().isDead());  // the blade never touches its bearer
    }
}

TEST(UmbrellaTest, TheShieldIsATriggerOnItsOwnLayer) {
    PlayerWorld app;
    // The shield's object is inactive in the starting Sword mode, so the swap is needed before it
    // can be active in the hierarchy.
    TheUmbrella(app).SwapUmbrellaMode(UmbrellaMode::Shield);
    engine::GameObject& shield = TheUmbrella(app).umbrellaShield->gameObject();
    auto* collider = shield.GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->isTrigger());
    EXPECT_TRUE(shield.activeInHierarchy());
    EXPECT_EQ(shield.layer(), engine::LayerMask::NameToLayer("Shield"));
}
