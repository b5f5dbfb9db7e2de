/*
 * Hands the store identifiers to the platform's rating service in Start and forwards requests to
 * open its popup.
 */
#include "framework/services/RateManager.h"

#include "framework/core/VNConfig.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit {

void RateManager::Reflect(engine::TypeBuilder<RateManager>&) {}

void RateManager::Awake() {
    EnterSlot<RateManager>(*this);
}

bool RateManager::Enabled() const {
    const VNConfig* config = frameworkConfig();
    return config && config->RateBoxShow;
}

void RateManager::Start() {
    platform::Services* services = platform::Services::Current();
    // Enabled is true only with a configuration, which is what allows frameworkConfig() to be
    // dereferenced below.
    if (!Enabled() || !services) return;
    services->rating().appleAppId = frameworkConfig()->appleId;
    services->rating().androidPackageName = VNConfig::GetAndroidId();
}

bool RateManager::IsShow() const {
    platform::Services* services = platform::Services::Current();
    return services && services->rating().isShowing();
}

void RateManager::Show(bool force) {
    // The configuration switch is not consulted here, so a direct call reaches the popup even when
    // OnGameFinished would stay silent.
    if (platform::Services* services = platform::Services::Current()) services->rating().Show(force);
}

void RateManager::OnGameFinished(bool levelComplete) {
    if (levelComplete && Enabled()) Show(false);
}

}  // namespace Varnel::Pubkit
