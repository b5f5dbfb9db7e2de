#include "game/flow/Map.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/combat/UmbrellaSwapButton.h"
#include "game/flow/Game.h"
#include "game/flow/MenuGame.h"
#include "game/flow/PlayerSpawner.h"
#include "game/player/Player.h"

void Map::Reflect(engine::TypeBuilder<Map>& type) {
    type.Field("removeUmbrellaModeArray", &Map::removeUmbrellaModeArray);
}

void Map::Start() {
    PlayerSpawner* spawner = gameObject().GetComponentInChildren<PlayerSpawner>();
    if (!spawner) {
        // Logged in every build: the map is broken content.
        engine::Log::Error("Missing player spawner in " + gameObject().name(), this);
        return;
    }
    spawner->SpawnPlayer();
    RemoveUnwantedUmbrellaMode();
    StartInAnOfferedMode();
}

void Map::StartInAnOfferedMode() {
    // A map that removes the player's start mode would start it in a mode with no button to ring;
    // the first mode the map offers (sword, shield, glider) is taken instead.
    Player* player = gameObject().world()->Find<Player>();
    const auto& forbidden = removeUmbrellaModeArray;
    auto offered = [&](UmbrellaMode mode) { return std::find(forbidden.begin(), forbidden.end(), mode) == forbidden.end(); };
    if (!player || offered(player->startMode)) return;
    for (UmbrellaMode mode : {UmbrellaMode::Sword, UmbrellaMode::Shield, UmbrellaMode::Glider})
        if (offered(mode)) {
            player->startMode = mode;
            return;
        }
}

void Map::RemoveUnwantedUmbrellaMode() {
    Game* game = gameObject().world()->Find<Game>();
    if (!game || !game->menuGame) return;
    const auto& forbidden = removeUmbrellaModeArray;
    for (UmbrellaSwapButton* button : game->menuGame->GetComponentsInChildren<UmbrellaSwapButton>(true)) {
        bool allowed = std::find(forbidden.begin(), forbidden.end(), button->umbrellaMode) == forbidden.end();
        button->gameObject().SetActive(allowed);
    }
}
