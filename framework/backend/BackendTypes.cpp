/*
 * Hands both manager types to the engine's TypeRegistry in a single call, the request manager
 * first.
 */
#include "framework/backend/BackendTypes.h"

#include "framework/backend/AnalyticsManager.h"
#include "framework/backend/RequestManager.h"

namespace Varnel::Pubkit {

void RegisterBackendTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<RequestManager>();
    TypeRegistry::Register<AnalyticsManager>();
}

}  // namespace Varnel::Pubkit
