/*
 * Turns the player's arrival in the trigger into a short closing scene and then a win.
 * OnTriggerEnter checks that the living player entered, plays the effects, stops the player's
 * control and starts two tweens on its transform. Game::Win is called from the end of the
 * rotation, not from the trigger itself.
 */
#include "game/level/LevelEnd.h"

#include "engine/anim/Tweens.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/combat/Umbrella.h"
#include "game/flow/Game.h"
#include "game/play/GameFeedback.h"
#include "game/play/LevelTrace.h"
#include "game/player/Player.h"

void LevelEnd::Reflect(engine::TypeBuilder<LevelEnd>& type) {
    type.Field("celebrationPrefab", &LevelEnd::celebrationPrefab).Check([](const LevelEnd& authored, std::vector<engine::ContentProblem>& problems) {
        bool trigger = false;
        // One trigger among the object's colliders is enough; solid ones may sit beside it.
        for (engine::Collider* collider : authored.GetComponents<engine::Collider>()) trigger |= collider->isTrigger();
        if (!trigger) problems.push_back({"", "the goal needs a trigger collider on its own object: the player enters it"});
    });
}

void LevelEnd::OnTriggerEnter(engine::Collider& other) {
    Player* player = gameObject().world()->Find<Player>();
    // A player killed in the same step is on its way out: the level is lost, not won.
    if (!player || other.GetComponent<Player>() != player || player->isDead()) return;
    LevelTrace::Record("goal");
    player->ReachGoal();
    GameFeedback::PlayEffect(gameObject().world(), "Goal", &transform());
    if (celebrationPrefab)
        engine::Instantiate(*celebrationPrefab, transform().position() + engine::Vector3(0, 1.2f, 0), engine::math::Identity(),
                            &transform());
    // Control is taken away before the tweens start, so that player movement doesn't compete with
    // them for the same transform.
    player->CanMove(false);
    if (player->umbrella) player->umbrella->SwapUmbrellaMode(UmbrellaMode::Sword);
    engine::Transform& body = player->transform();
    // Move and turn last the same 0.6 s, so the player stands on the goal as the turn ends.
    // Changing one duration alone would let the win come before or after the arrival.
    engine::Tweens::Move(body, transform().position(), 0.6f);
    // The callback captures the world rather than this goal, and looks the Game up only when the
    // turn completes; if there is none by then, nothing happens.
    engine::Tweens::LocalRotate(body, engine::Vector3(0, 180, 0), 0.6f).OnComplete([world = gameObject().world()] {
        if (Game* game = world->Find<Game>()) game->Win();
    });
}
