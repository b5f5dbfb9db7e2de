/*
 * Looks up the framework object in a given World and reads its configuration, answering null when
 * the World, the framework or the configuration is absent.
 */
#include "framework/core/BaseManager.h"

#include "framework/core/VNFramework.h"

namespace Varnel::Pubkit {

void BaseManager::Reflect(engine::TypeBuilder<BaseManager>&) {}

VNFramework* BaseManager::FrameworkOf(const engine::World* world) {
    return world ? world->Find<VNFramework>() : nullptr;
}

VNConfig* BaseManager::frameworkConfig() const {
    VNFramework* framework = vnFramework();
    return framework ? framework->config() : nullptr;
}

}  // namespace Varnel::Pubkit
