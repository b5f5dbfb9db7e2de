/*
 * Enables itself when the configuration has an app ID and services exist, then initialises the
 * social platform or, if that is already done, activates the app directly. Both callbacks do
 * nothing while _isEnable is false.
 */
#include "framework/ads/FBManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/core/VNConfig.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit {

void FBManager::Reflect(engine::TypeBuilder<FBManager>&) {}

void FBManager::Awake() {
    // Entered before the checks, so the manager has its slot even when it stays disabled.
    EnterSlot<FBManager>(*this);
    const VNConfig* config = frameworkConfig();
    if (!config || config->FbAppId.empty()) {
        VNConfig::LogWarning("[Facebook] not init");
        return;
    }
    platform::Services* services = platform::Services::Current();
    if (!services) return;
    _isEnable = true;
    if (services->social().IsInitialized()) return InitCallback();
    engine::Ref<FBManager> self(this);
    services->social().Init([self] { if (self) self->InitCallback(); },
                            [self](bool shown) { if (self) self->OnHideUnity(shown); });
}

void FBManager::InitCallback() {
    platform::Services* services = platform::Services::Current();
    if (!_isEnable || !services) return;
    if (services->social().IsInitialized()) services->social().ActivateApp();
    else engine::Log::Info("Failed to Initialize the Facebook SDK");
}

void FBManager::OnHideUnity(bool isGameShown) {
    // Coming back sets the scale to 1, whatever it was before the game was hidden.
    if (_isEnable) engine::Time::setTimeScale(isGameShown ? 1.0f : 0.0f);
}

}  // namespace Varnel::Pubkit
