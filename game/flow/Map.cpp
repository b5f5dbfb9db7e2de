#include "game/flow/Map.h"

#include "engine/core/Log.h"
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
}
