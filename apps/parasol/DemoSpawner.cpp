/*
 * Places copies of a template in an endless routine that Start launches once a prefab is set. The
 * routine and the delayed log line share the spawned counter.
 */
#include "apps/parasol/DemoSpawner.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

void DemoSpawner::Reflect(TypeBuilder<DemoSpawner>& type) {
    type.Field("prefab", &DemoSpawner::prefab)
        .Field("interval", &DemoSpawner::interval)
        .Field("lifetime", &DemoSpawner::lifetime)
        .Field("radius", &DemoSpawner::radius);
}

void DemoSpawner::Start() {
    if (!prefab) {
        Log::Error("DemoSpawner has no prefab to place", this);
        return;
    }
    StartRoutine(SpawnLoop());
    DelayedCall(1.0f, [this] { Log::Info("Demo: " + std::to_string(spawned) + " copies placed in the first second", this); });
}

Routine DemoSpawner::SpawnLoop() {
    for (;;) {
        Vector2 offset = Random::insideUnitCircle() * radius;
        // The disc's second coordinate goes to z, so copies spread over the horizontal plane at
        // the spawner's own height.
        Vector3 position = transform().position() + Vector3(offset.x, 0, offset.y);
        GameObject* copy = Instantiate(*prefab, position, math::Euler(0, Random::Range(0.0f, 360.0f), 0), &transform());
        // Removal is scheduled as each copy is made, so no list is kept; at the default 2 s
        // lifetime and 0.5 s interval about four are alive at once.
        World::Current()->Destroy(copy, lifetime);
        ++spawned;
        co_await WaitForSeconds{interval};
    }
}
