/*
 * Checks what a blow does to a character: health, death, ragdoll, delayed loss, sound, haptics and
 * trace, along with the content errors for unsuitable ragdolls. Each test builds its own PlayWorld
 * and calls Hit directly, with no projectile involved. A lethal Hit creates the ragdoll at once
 * but only marks the old body for destruction, so the player can still be read until a frame has
 * run. A player's loss follows a second later, and only if the same attempt is still being played.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/TemplateReader.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/CopyBones.h"
#include "game/combat/DeadRagdoll.h"
#include "game/combat/Enemy.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/play/LevelTrace.h"
#include "game/player/Player.h"
#include "platform/haptics/Haptics.h"
#include "tests/game/PlayWorld.h"

using engine::Vector3;

namespace {

// Searches the world anew on each call, so the result reflects the moment of asking and includes
// ragdolls of players and enemies alike.
std::vector<DeadRagdoll*> Ragdolls(PlayWorld& app) {
    return app.test().world().FindObjectsOfType<DeadRagdoll>();
}

// Records state changes from its construction on; the state the game is already in is not listed.
// The listener holds this object's address, so the log must stay where it was built and not be
// copied.
struct StateLog {
    std::vector<States> states;
    explicit StateLog(Game& game) {
        game.onStateChange.Add([this](States state) { states.push_back(state); });
    }
    int Count(States state) const {
        int count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (States seen : states) count += seen == state;
        return count;
    }
};

// A source object standing at `offset` from the player.
engine::GameObject* SourceAt(PlayWorld& app, const Vector3& offset) {
    // The source has no parent and its name is what the death trace reports.
    engine::GameObject* source = app.test().Create("Shooter");
    source->transform().setPosition(app.player().transform().position() + offset);
    return source;
}

// The presets felt so far, by name, in order.
std::vector<std::string> Felt(PlayWorld& app) {
    // The list grows over the whole test and is not emptied by reading, so later expectations
    // repeat the earlier presets.
    std::vector<std::string> names;
    for (const auto& played : app.services().haptics().played()) names.push_back(platform::Haptics::Name(played.preset));
    return names;
}

// The voices sounding a clip now.
std::vector<engine::NullAudioBackend::Voice> Sounding(PlayWorld& app, const std::string& clip) {
    // The cast is unchecked and relies on test worlds running with the null backend, which keeps
    // its voices open to inspection.
    const auto& backend =
        static_cast<const engine::NullAudioBackend&>(app.test().world().GetSystem<engine::AudioSystem>().backend());
    std::vector<engine::NullAudioBackend::Voice> found;
    for (const auto& voice : backend.voices())
        if (voice.clip && voice.clip->name() == clip) found.push_back(voice);
    return found;
}

}  // namespace

TEST(CharacterTest, HealthFallsByEachHitAndZeroIsLethal) {
    PlayWorld app;
    Player& player = app.player();
    // Health starts at 1, so two hits of 0.5 bring it to 0.5 and then exactly to 0. Both values
    // are exact in binary, which is why zero can be compared without a tolerance.
    player.Hit(nullptr, 0.5f);
    EXPECT_FLOAT_EQ(player.health(), 0.5f);
    EXPECT_FALSE(player.isDead());
    EXPECT_TRUE(Ragdolls(app).empty());
    player.Hit(nullptr, 0.5f);
    EXPECT_EQ(player.health(), 0.0f);
    EXPECT_TRUE(player.isDead());
    // The player is only pending destruction here, so the reference may still be read; after the
    // next frame it may not.
    EXPECT_TRUE(player.gameObject().isDestroyPending());
    EXPECT_EQ(Ragdolls(app).size(), 1u);
}

TEST(CharacterTest, OutsidePlayHitsChangeNothing) {
    // Without Play the game stays at Home with a player present. The hit is five times the full
    // health, so any damage let through would show.
    PlayWorld app(false);
    app.player().Hit(nullptr, 5);
    EXPECT_EQ(app.player().health(), 1.0f);
    EXPECT_FALSE(app.player().isDead());
}

TEST(CharacterTest, TwoLethalHitsInOneFrameGiveOneRagdollAndOneLoss) {
    PlayWorld app;
    StateLog log(app.game());
    app.player().Hit(nullptr, 1);
    // The first blow has already killed the player, but the slot still finds the body because no
    // frame has run. The second hit meets a dead character and must add neither a ragdoll nor a
    // timer.
    app.player().Hit(SourceAt(app, Vector3(1, 0, 0)), 1);
    EXPECT_EQ(Ragdolls(app).size(), 1u);
    app.StepSeconds(0.9);
    EXPECT_EQ(app.game().state(), States::Playing);  // a second after the blow, not before
    // Now 1.1 seconds after the blow, past the one-second delay. The two further seconds would
    // bring out a second loss if another timer were running.
    app.StepSeconds(0.2);
    EXPECT_EQ(app.game().state(), States::Lose);
    app.StepSeconds(2);
    EXPECT_EQ(log.Count(States::Lose), 1);
}

TEST(CharacterTest, APlayerDeathLeavesARagdollUnderTheMapAndIsTraced) {
    PlayWorld app;
    std::vector<std::string> lines;
    // Each traced event arrives as the bare members of a JSON object, without the braces, which is
    // the form compared below.
    LevelTrace::SetWriter([&](const std::string& members) { lines.push_back(members); });
    engine::GameObject* shooter = SourceAt(app, Vector3(0, 0, 2));
    app.player().Hit(shooter, 1);
    // Completes the pending destruction, after which the player's slot reads as empty.
    app.Step();
    ASSERT_EQ(Ragdolls(app).size(), 1u);
    EXPECT_TRUE(Ragdolls(app)[0]->transform().IsChildOf(app.game().map()->transform()));
    EXPECT_FALSE(VNBehaviour::PLAYER.get());  // the slot now refers to a destroyed player
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], R"("event": "death", "object": "Player", "source": "Shooter")");
}

TEST(CharacterTest, TheRagdollIsFlungAwayFromWhatDealtTheBlowOrFallsFree) {
    struct Case {
        const char* name;
        bool hasSource;
        Vector3 shooterOffset;
        Vector3 direction;
    };
    // The fling goes one part away from the source and 1.6 parts up, scaled to length 1. The
    // length is sqrt(1 + 2.56), about 1.887, so side is about 0.53 and up about 0.85; a launch
    // force of 12 would give about 6.4 sideways and 10.2 up.
    const float up = 1.6f / std::sqrt(1 + 1.6f * 1.6f), side = 1 / std::sqrt(1 + 1.6f * 1.6f);
    const Case cases[] = {
        {"from the west", true, {-3, 0, 0}, {side, up, 0}},
        {"on the spot", true, {0, 0, 0}, {0, 1, 0}},
        {"no source", false, {}, {0, 0, 0}},
    };
    for (const Case& item : cases) {
        // A new world for each case, since the blow kills the player.
        PlayWorld app;
        app.Ground();
        app.PlacePlayer();
        app.Step();
        engine::GameObject* source = item.hasSource ? SourceAt(app, item.shooterOffset) : nullptr;
        app.player().Hit(source, 1);
        ASSERT_EQ(Ragdolls(app).size(), 1u) << item.name;
        DeadRagdoll& ragdoll = *Ragdolls(app)[0];
        ASSERT_EQ(ragdoll.rigidbodies().size(), 7u);
        // Read after the blow but before a frame, while the dead player still exists. The bodies
        // share one velocity, so the ragdoll leaves as a whole instead of being torn apart.
        float launch = app.player().launchForce, spin = app.player().angularForce;
        for (const auto& body : ragdoll.rigidbodies()) {
            Vector3 velocity = body->velocity();
            EXPECT_NEAR(velocity.x, item.direction.x * launch, 1e-3f) << item.name;
            EXPECT_NEAR(velocity.y, item.direction.y * launch, 1e-3f) << item.name;
            EXPECT_NEAR(velocity.z, item.direction.z * launch, 1e-3f) << item.name;
            float turning = engine::math::Magnitude(body->angularVelocity());
            // Only the rate of turning is checked, not its axis. A source on the spot still gives
            // the full spin.
            EXPECT_NEAR(turning, item.hasSource ? spin : 0.0f, 1e-2f) << item.name;
        }
    }
}

TEST(CharacterTest, ALossTimerEndingOutsidePlayChangesNothing) {
    PlayWorld app;
    app.player().Hit(nullptr, 1);
    app.game().setState(States::Home);  // Back, before the second is up
    // Runs past the point at which the timer would have ended, with the game no longer in play.
    app.StepSeconds(1.5);
    EXPECT_EQ(app.game().state(), States::Home);
}

// The loss timer belongs to the attempt: Back and Play again before it ends, and the new
// attempt goes on.
TEST(CharacterTest, ALossTimerNeverEndsALaterAttempt) {
    PlayWorld app;
    StateLog log(app.game());
    app.player().Hit(nullptr, 1);
    app.StepSeconds(0.1);
    app.game().setState(States::Home);  // Back
    app.StepSeconds(0.2);
    ASSERT_EQ(app.game().state(), States::Home);
    app.game().setState(States::Playing);  // and Play
    app.Step();
    ASSERT_EQ(app.game().state(), States::Playing);
    // The old timer would end one second after the blow. The new attempt begins after about 0.3
    // seconds and is watched until about 1.8, so the old ending falls inside it, and checking the
    // state alone would not hold it back.
    app.StepSeconds(1.5);
    EXPECT_EQ(app.game().state(), States::Playing);
    EXPECT_EQ(log.Count(States::Lose), 0);
    // This is a newly spawned player; the accessor follows the slot, not the one that died.
    EXPECT_FALSE(app.player().isDead());
}

TEST(CharacterTest, EnemiesDieIntoTheirRagdollWithoutEndingTheLevel) {
    PlayWorld app;
    engine::GameObject* object = app.test().Create("Enemy");
    // Built inactive so that the enemy wakes with its side and ragdoll already set. It borrows the
    // player's ragdoll template.
    object->SetActive(false);
    auto* enemy = object->AddComponent<Enemy>();
    enemy->setTeam(GameTeam::Enemy);
    enemy->ragdollPrefab = engine::Resources::Load<engine::Template>("Prefabs/PlayerRagdoll");
    object->SetActive(true);
    // The values an enemy has when its content sets none of them.
    EXPECT_EQ(enemy->health(), 1.0f);
    EXPECT_EQ(enemy->launchForce, 12.0f);
    EXPECT_EQ(enemy->angularForce, 50.0f);
    enemy->Hit(nullptr, 1);
    EXPECT_EQ(Ragdolls(app).size(), 1u);
    // Longer than the one-second delay of a player's death, so a loss wrongly started by an enemy
    // would have appeared by now.
    app.StepSeconds(1.5);
    EXPECT_EQ(app.game().state(), States::Playing);
}

TEST(CharacterTest, ARagdollThatDoesNotMatchTheSkeletonIsAContentErrorWhenTheTemplateIsRead) {
    PlayWorld app;
    // The skeleton has two tagged bones, Hips and Spine, against seven in the ragdoll. The
    // mismatch is logged while reading, yet the template is still returned and usable.
    auto shortEnemy = engine::TemplateReader::ReadTemplate("Prefabs/ShortEnemy", "Prefabs/ShortEnemy.json", R"({
      "name": "ShortEnemy",
      "components": [{"type": "CopyBones", "bonesRoot": {"ref": "Hips"}},
                     {"type": "Enemy", "_team": "Enemy", "ragdollPrefab": {"asset": "Prefabs/PlayerRagdoll"}}],
      "children": [{"name": "Hips", "tag": "Bone", "children": [{"name": "Spine", "tag": "Bone"}]}]
    })");
    ASSERT_NE(shortEnemy, nullptr);
    // The path counts components from zero, so /components/1 is the Enemy, second in the list. The
    // error is expected exactly once.
    EXPECT_EQ(app.log().Count("Content error in Prefabs/ShortEnemy.json at /components/1/ragdollPrefab: the ragdoll "
                              "Prefabs/PlayerRagdoll has 7 bones tagged \"Bone\" where ShortEnemy has 2"),
              1);
    auto* enemy = engine::Instantiate(*shortEnemy)->GetComponent<Enemy>();
    enemy->Hit(nullptr, 1);  // it still dies into the ragdoll, pasting the bones it has
    EXPECT_EQ(Ragdolls(app).size(), 1u);
    EXPECT_EQ(app.game().state(), States::Playing);
}

TEST(CharacterTest, ARagdollTemplateWithoutADeadRagdollIsAContentError) {
    PlayWorld app;
    auto enemy = engine::TemplateReader::ReadTemplate("Prefabs/OddEnemy", "Prefabs/OddEnemy.json", R"({
      "name": "OddEnemy", "components": [{"type": "Enemy", "ragdollPrefab": {"asset": "Prefabs/Block"}}]
    })");
    ASSERT_NE(enemy, nullptr);
    // Reading reports the wrong kind of template but does not fail, which is why the template is
    // first required to be non-null.
    EXPECT_EQ(app.log().Count("Content error in Prefabs/OddEnemy.json at /components/0/ragdollPrefab: Prefabs/Block "
                              "is no ragdoll: a ragdoll template needs a DeadRagdoll on its root"),
              1);
}

TEST(CharacterTest, ThePlayerFeelsHitsItSurvivesAsPulsesAndTheLethalOneHarder) {
    PlayWorld app;
    // Haptics are played through the framework object, so without it the list of felt presets
    // would stay empty.
    app.AddFramework();
    // A beam's damage comes every frame; within a pulse only the first is felt.
    for (int frame = 0; frame < 5; ++frame) {
        // Five hits of 0.05 leave health at 0.75, so none is lethal, yet only the first is felt.
        app.player().Hit(nullptr, 0.05f);
        app.Step();
    }
    EXPECT_EQ(Felt(app), (std::vector<std::string>{"MediumImpact"}));
    // Long enough for the pulse to end, so the next light hit is felt again. The lethal hit comes
    // in the same frame and is felt all the same: the pulse limit does not hold it back.
    app.StepSeconds(0.3);
    app.player().Hit(nullptr, 0.05f);
    app.player().Hit(nullptr, 1);
    EXPECT_EQ(Felt(app), (std::vector<std::string>{"MediumImpact", "MediumImpact", "HeavyImpact"}));
}

TEST(CharacterTest, AnEnemysDeathIsHeardWhereItsRagdollLiesAndIsNotFelt) {
    PlayWorld app;
    app.AddFramework();
    app.AddListener(Vector3(0, 12, -10));  // where the follow camera hangs
    engine::GameObject* object = app.test().Create("Enemy", &app.game().map()->gameObject());
    object->SetActive(false);
    // Three units from the player, so a cry placed at the player instead of the ragdoll would fail
    // the distance check.
    object->transform().setPosition(app.player().transform().position() + Vector3(0, 0, 3));
    auto* enemy = object->AddComponent<Enemy>();
    enemy->setTeam(GameTeam::Enemy);
    enemy->ragdollPrefab = engine::Resources::Load<engine::Template>("Prefabs/PlayerRagdoll");
    object->SetActive(true);
    enemy->Hit(nullptr, 1);
    // By now the enemy's own object is destroyed, so a voice tied to it would have stopped with
    // it.
    app.Step(3);  // the living body is gone; the cry goes on
    ASSERT_EQ(Ragdolls(app).size(), 1u);
    auto voices = Sounding(app, "Death");
    ASSERT_EQ(voices.size(), 1u);
    // A blend of 1 makes the voice fully positional, so its place in the world decides how loud it
    // is.
    EXPECT_EQ(voices[0].settings.spatialBlend, 1.0f);
    EXPECT_LT(engine::math::Distance(voices[0].settings.position, Ragdolls(app)[0]->transform().position()), 1e-3f);
    EXPECT_GT(voices[0].settings.gain, 0.0f);  // within hearing of the camera
    EXPECT_TRUE(Felt(app).empty());
}
