/*
 * Turns the current level number into a map template and keeps the result in mapLast. While that
 * is set, GetMap returns it without another draw, so a replayed random level keeps its map.
 */
#include "game/flow/ResourcesManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/flow/DataManager.h"

void ResourcesManager::Reflect(engine::TypeBuilder<ResourcesManager>& type) {
    type.Field("ignoreFirstMapRandom", &ResourcesManager::ignoreFirstMapRandom, engine::NotNegative())
        .Field("numberMaps", &ResourcesManager::numberMaps, engine::NotNegative());
}

void ResourcesManager::Awake() {
    VNBehaviour::Awake();
    gameObject().world()->Provide<ResourcesManager>(*this);
    // This only reports the bad settings; Awake doesn't correct them.
    if (numberMaps < 1 || ignoreFirstMapRandom < 0 || ignoreFirstMapRandom >= numberMaps)
        engine::Log::Error("ResourcesManager needs 0 <= ignoreFirstMapRandom < numberMaps (" +
                               std::to_string(ignoreFirstMapRandom) + ", " + std::to_string(numberMaps) + ")",
                           this);
}

std::shared_ptr<engine::Template> ResourcesManager::GetMap() {
    if (mapLast) return mapLast;
    DataManager* data = gameObject().world()->Find<DataManager>();
    // Levels count from 1 and templates from 0: with 10 maps, level 3 gives Map2, and level 11
    // gives 10, which is past the end and becomes a random draw.
    int num = (data ? data->GetLevel() : DataManager::DEFAULT_LEVEL) - 1;
    if (num >= numberMaps) num = engine::Random::Range(ignoreFirstMapRandom, numberMaps);
    mapLast = _GetMap(num);
    return mapLast;
}

std::shared_ptr<engine::Template> ResourcesManager::_GetMap(int num) {
    if (numberMaps < 1) return nullptr;
    // C++ remainders keep the sign, hence the second step: with 5 maps, -1 gives -1, then 4, while
    // 12 gives 2.
    int index = ((num % numberMaps) + numberMaps) % numberMaps;
    return Load<engine::Template>(PATH_MAP + "Map" + std::to_string(index));
}
