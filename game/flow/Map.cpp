#include "game/flow/Map.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/combat/UmbrellaSwapButton.h"
#include "game/flow/Game.h"
#include "game/flow/MenuGame.h"
#include "game/flow/PlayerSpawner.h"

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
