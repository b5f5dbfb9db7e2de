#include "apps/framework-sample/SampleScreen.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsManager.h"
#include "framework/assembly/VNManager.h"
#include "framework/services/SettingManager.h"

using Varnel::Pubkit::VNManager;

void SampleScreen::Reflect(engine::TypeBuilder<SampleScreen>& type) {
    type.Field("bInterstitial", &SampleScreen::bInterstitial)
        .Field("bSettings", &SampleScreen::bSettings)
        .Field("bPrivacy", &SampleScreen::bPrivacy)
        .Field("status", &SampleScreen::status)
        .Field("levelSeconds", &SampleScreen::levelSeconds);
}

void SampleScreen::Awake() {
    VNBehaviour::Awake();
    if (bInterstitial) bInterstitial->onClick.Add([this] { AskForInterstitial(); }, this);
    if (bSettings)
        bSettings->onClick.Add([this] {
            VNManager* framework = vnManager();
            if (framework && framework->settingManager) framework->settingManager->Show();
        }, this);
    if (bPrivacy)
        bPrivacy->onClick.Add([this] {
            VNManager* framework = vnManager();
            if (framework && framework->adsManager) framework->adsManager->DisplayGDPR();
        }, this);
}

// A level: the framework hears its start and its end, which the session report holds.
void SampleScreen::Start() {
    VNManager* framework = vnManager();
    if (!framework) {
        Say("No framework object: add the VNManager template before the first scene");
        return;
    }
    framework->OnGameStarted(1);
    Say("Level 1 started");
    InvokeCallback(levelSeconds, [this] {
        if (VNManager* framework = vnManager()) framework->OnGameFinished(true, 100);
        Say("Level 1 won");
    });
}

// The policy decides: the first request of a launch and those inside the interval are declined,
// and the continuation runs either way, once, after the ad where one shows.
void SampleScreen::AskForInterstitial() {
    VNManager* framework = vnManager();
    if (!framework || !framework->adsManager) return Say("No ad policy in the framework object");
    Varnel::Pubkit::AdsManager& policy = *framework->adsManager;
    bool shows = policy.ShowInterstitial([this] { Say("Back from the interstitial"); }, -1, false);
    if (!shows) Say("No interstitial now (the policy declined or none is ready)");
}

void SampleScreen::Say(const std::string& text) {
    if (status) status->text = text;
    DebugLog(text, this);
}
