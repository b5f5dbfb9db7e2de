#include "framework/ads/MmpManager.h"

#include "engine/core/GameObject.h"
#include "framework/ads/AdjustManager.h"
#include "framework/ads/TenjinManager.h"
#include "framework/core/VNManager.h"

namespace Varnel::Pubkit {

void MmpManager::Reflect(engine::TypeBuilder<MmpManager>& type) {
    type.Field("adjustManager", &MmpManager::adjustManager).Field("tenjinManager", &MmpManager::tenjinManager);
}

void MmpManager::Awake() {
    VNManager* framework = vnManager();
    if (!framework) return;
    framework->mmpManager = this;
    const VNConfig* config = framework->vnConfig.get();
    if (!config) return;
    if (config->MmpAdjust && adjustManager) _mmps.emplace_back(adjustManager.get());
    if (config->MmpTenjin && tenjinManager) _mmps.emplace_back(tenjinManager.get());
}

void MmpManager::Init() {
    for (const engine::Ref<MmpBaseManager>& partner : _mmps) {
        if (!partner) continue;
        partner->gameObject().SetActive(true);
        partner->Init();
    }
    _initialized = true;
    OnMmpsInit.Invoke();
}

void MmpManager::SendEvent(const std::string& eventName) {
    _sentEvents.push_back(eventName);
    for (const engine::Ref<MmpBaseManager>& partner : _mmps)
        if (partner) partner->SendEvent(eventName);
}

void MmpManager::SetConsent(bool consent) {
    for (const engine::Ref<MmpBaseManager>& partner : _mmps)
        if (partner) partner->SetConsent(consent);
}

}  // namespace Varnel::Pubkit
