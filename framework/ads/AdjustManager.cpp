/*
 * Starts the token-based measurement partner from the framework configuration. Without a
 * configuration, a token or the platform services, it returns and nothing is started.
 */
#include "framework/ads/AdjustManager.h"

#include "engine/core/Log.h"
#include "framework/core/VNConfig.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit {

void AdjustManager::Reflect(engine::TypeBuilder<AdjustManager>&) {}

void AdjustManager::Init() {
    const VNConfig* config = frameworkConfig();
    // The null test comes first because the token is read through the pointer; both cases share
    // one warning, while absent services return silently.
    if (!config || config->MmpAdjustAppToken.empty()) {
        engine::Log::Warning("[ADJUST] you active adjust but you forget the AppToken");
        return;
    }
    platform::Services* services = platform::Services::Current();
    if (!services) return;
    platform::AppTokenConfig start;
    start.appToken = config->MmpAdjustAppToken;
    start.environment = platform::PartnerEnvironment::Production;
    start.allowSuppressLogLevel = true;
    start.logLevel = platform::PartnerLogLevel::Suppress;
    services->tokenPartner().Start(start);
}

}  // namespace Varnel::Pubkit
