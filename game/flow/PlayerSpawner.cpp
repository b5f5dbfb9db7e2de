/*
 * Replaces the World's player with a fresh instance of the template, then registers it and
 * retargets the camera. The steps depend on their order: the old player goes first, and the camera
 * is told only once the World knows the new one.
 */
#include "game/flow/PlayerSpawner.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/flow/Cam.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/player/Player.h"

void PlayerSpawner::Reflect(engine::TypeBuilder<PlayerSpawner>& type) {
    type.Field("playerPrefab", &PlayerSpawner::playerPrefab);
}

void PlayerSpawner::SpawnPlayer() {
    if (Player* old = gameObject().world()->Find<Player>()) engine::Destroy(&old->gameObject());
    if (!playerPrefab) {
        engine::Log::Error("PlayerSpawner has no player template", this);
        return;
    }
    Game* game = gameObject().world()->Find<Game>();
    // Without a Game, or before it has a map, the player is parented to the spawner itself.
    engine::Transform* parent = game && game->map() ? &game->map()->transform() : &transform();
    engine::GameObject* created =
        engine::Instantiate(*playerPrefab, transform().position(), transform().rotation(), parent);
    Player* player = created ? created->GetComponent<Player>() : nullptr;
    if (!player) {
        engine::Log::Error("The player template has no Player", this);
        return;  // the World keeps the last player it was given
    }
    // SetCameraPlayerTarget takes no player argument, so the new player must be registered before
    // it is called.
    player->ProvideTo(*gameObject().world());
    if (Cam* cam = gameObject().world()->Find<Cam>()) cam->SetCameraPlayerTarget();
}
