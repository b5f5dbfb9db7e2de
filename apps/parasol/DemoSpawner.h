#pragma once

#include <memory>

#include "engine/content/Template.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"

/// The demo scene's one behaviour: a routine that places copies of a template around it at an
/// interval, each removed again after its lifetime, and a delayed call that says so once.
class DemoSpawner : public engine::Behaviour {
    ENGINE_REFLECT(DemoSpawner, engine::Behaviour)
    std::shared_ptr<engine::Template> prefab;
    float interval = 0.5f;   ///< seconds of game time between copies
    float lifetime = 2.0f;   ///< seconds each copy lives
    float radius = 3.0f;     ///< copies land this far around the spawner at most
    int spawned = 0;

    void Start() override;

private:
    engine::Routine SpawnLoop();
};
