/*
 * Builds the list of measurement partners in Awake from the configuration flags and the two
 * reflected references, then fans Init, SendEvent and SetConsent out over that list. Awake has to
 * come first, because Init on an empty list starts nobody and still raises OnMmpsInit.
 */
#include "framework/ads/MmpManager.h"

#include "engine/core/GameObject.h"
#include "framework/ads/AdjustManager.h"
#include "framework/ads/TenjinManager.h"
#include "framework/core/VNConfig.h"

namespace Varnel::Pubkit {

void MmpManager::Reflect(engine::TypeBuilder<MmpManager>& type) {
    type.Field("adjustManager", &MmpManager::adjustManager).Field("tenjinManager", &MmpManager::tenjinManager);
}

void MmpManager::Awake() {
    if (!vnFramework()) return;
    EnterSlot<MmpManager>(*this);
    EnterSlot<PartnerEvents>(*this);
    EnterSlot<PartnerReportFacts>(*this);
    const VNConfig* config = frameworkConfig();
    if (!config) return;
    if (config->MmpAdjust && adjustManager) _mmps.emplace_back(adjustManager.get());
    if (config->MmpTenjin && tenjinManager) _mmps.emplace_back(tenjinManager.get());
}

void MmpManager::Init() {
    for (const engine::Ref<MmpBaseManager>& partner : _mmps) {
        if (!partner) continue;
        // The partner's object is made active before its Init runs.
        partner->gameObject().SetActive(true);
        partner->Init();
    }
    // Set before the event, so that a listener already reads initialized() as true.
    _initialized = true;
    OnMmpsInit.Invoke();
}

void MmpManager::SendEvent(const std::string& eventName) {
    // Recorded even when no partner is enabled to receive it.
    _sentEvents.push_back(eventName);
    for (const engine::Ref<MmpBaseManager>& partner : _mmps)
        if (partner) partner->SendEvent(eventName);
}

// Depends on the reference alone, not on the configuration flag.
std::shared_ptr<TenjinData> MmpManager::PartnerRecord() const {
    return tenjinManager ? tenjinManager->tenjinData : nullptr;
}

void MmpManager::SetConsent(bool consent) {
    for (const engine::Ref<MmpBaseManager>& partner : _mmps)
        if (partner) partner->SetConsent(consent);
}

}  // namespace Varnel::Pubkit
