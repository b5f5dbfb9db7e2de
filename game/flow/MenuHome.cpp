/*
 * Connects Play and Settings to their actions and runs the connectivity check late in each frame.
 * Play passes through an interstitial request before the state changes, while Settings opens its
 * panel directly.
 */
#include "game/flow/MenuHome.h"

#include "engine/ui/Button.h"
#include "framework/ads/AdsManager.h"
#include "framework/assembly/VNManager.h"
#include "framework/services/NoInternetManager.h"
#include "framework/services/SettingManager.h"

void MenuHome::Reflect(engine::TypeBuilder<MenuHome>& type) {
    type.Field("bPlay", &MenuHome::bPlay).Field("bSetting", &MenuHome::bSetting);
}

void MenuHome::AttachHandlers() {
    OnClick(bPlay, [this] { RequestInterstitial([world = gameObject().world()] { GoTo(world, States::Playing); }); });
    OnClick(bSetting, [this] {
        // The framework is looked up at click time, and a missing framework or setting manager
        // makes the click do nothing.
        Varnel::Pubkit::VNManager* framework = vnManager();
        if (framework && framework->settingManager) framework->settingManager->Show();
    });
}

void MenuHome::LateUpdate() {
    Varnel::Pubkit::VNManager* framework = vnManager();
    if (!framework) return;
    // A missing ads manager doesn't stop the check; only a visible full-screen ad holds it back.
    if (framework->adsManager && framework->adsManager->IsInterstitialOrRewardedVisible()) return;
    if (framework->noInternetManager) framework->noInternetManager->CheckInternet();
}
