/*
 * Registers the framework object's type and then, through one call per module, the core, services,
 * backend and ads types.
 */
#include "framework/assembly/FrameworkTypes.h"

#include "framework/ads/AdsTypes.h"
#include "framework/backend/BackendTypes.h"
#include "framework/core/CoreTypes.h"
#include "framework/assembly/VNManager.h"
#include "framework/services/ServicesTypes.h"

namespace Varnel::Pubkit {

void RegisterFrameworkTypes() {
    engine::TypeRegistry::Register<VNManager>();
    RegisterCoreTypes();
    RegisterServicesTypes();
    RegisterBackendTypes();
    RegisterAdsTypes();
}

}  // namespace Varnel::Pubkit
