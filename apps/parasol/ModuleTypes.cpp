/*
 * Registers the engine's content types, then adds the app's DemoSpawner type.
 */
#include "apps/parasol/ModuleTypes.h"

#include "apps/parasol/DemoSpawner.h"
#include "engine/content/ContentTypes.h"

void RegisterModuleTypes() {
    engine::RegisterContentTypes();
    engine::TypeRegistry::Register<DemoSpawner>();
}
