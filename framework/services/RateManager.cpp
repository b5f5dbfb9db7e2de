#include "framework/services/RateManager.h"

#include "framework/core/VNManager.h"
#include "platform/core/Services.h"

namespace Varnel::Pubkit {

void RateManager::Reflect(engine::TypeBuilder<RateManager>&) {}

void RateManager::Awake() {
    if (VNManager* framework = vnManager()) framework->rateManager = this;
}

bool RateManager::Enabled() const {
    VNManager* framework = vnManager();
    return framework && framework->vnConfig && framework->vnConfig->RateBoxShow;
}

void RateManager::Start() {
    platform::Services* services = platform::Services::Current();
    if (!Enabled() || !services) return;
    services->rating().appleAppId = vnManager()->vnConfig->appleId;
    services->rating().androidPackageName = VNConfig::GetAndroidId();
}

bool RateManager::IsShow() const {
    platform::Services* services = platform::Services::Current();
    return services && services->rating().isShowing();
}

void RateManager::Show(bool force) {
    if (platform::Services* services = platform::Services::Current()) services->rating().Show(force);
}

void RateManager::OnGameFinished(bool levelComplete) {
    if (levelComplete && Enabled()) Show(false);
}

}  // namespace Varnel::Pubkit
