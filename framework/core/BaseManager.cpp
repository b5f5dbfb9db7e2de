/*
 * Looks up the framework object in the current World on every call and reads the configuration
 * through it; a missing link gives null.
 */
#include "framework/core/BaseManager.h"

#include "framework/core/VNFramework.h"

namespace Varnel::Pubkit {

void BaseManager::Reflect(engine::TypeBuilder<BaseManager>&) {}

VNFramework* BaseManager::vnFramework() {
    engine::World* world = engine::World::Current();
    return world ? world->Find<VNFramework>() : nullptr;
}

VNConfig* BaseManager::frameworkConfig() {
    VNFramework* framework = vnFramework();
    return framework ? framework->config() : nullptr;
}

}  // namespace Varnel::Pubkit
