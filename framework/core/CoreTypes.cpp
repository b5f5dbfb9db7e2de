/*
 * Registers the core's reflected types one by one; RegisterFrameworkTypes calls this right after
 * it has registered VNManager.
 */
#include "framework/core/CoreTypes.h"

#include "framework/core/ABTestingManager.h"
#include "framework/core/VNConfig.h"
#include "framework/core/VNDataManager.h"

namespace Varnel::Pubkit {

void RegisterCoreTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<VNConfig>();
    TypeRegistry::Register<VNDataManager>();
    TypeRegistry::Register<ABTestingManager>();
}

}  // namespace Varnel::Pubkit
