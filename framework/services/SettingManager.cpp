/*
 * Runs the settings panel: the configuration decides which buttons exist for the player, and the
 * data store holds the on or off state they show. Awake hides the panel and the features that are
 * off; Start connects the buttons and settles the language button. Each toggle press changes the
 * store first and then calls UpdateIHM, which redraws from the store, so the buttons keep no state
 * of their own.
 */
#include "framework/services/SettingManager.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/core/ABTestingManager.h"
#include "framework/core/VNDataManager.h"
#include "framework/core/VNConfig.h"
#include "framework/services/I18nManager.h"
#include "framework/services/I18nResourcesManager.h"
#include "framework/services/PrivacyDisplay.h"
#include "framework/services/SoundManager.h"
#include "framework/services/VibrationManager.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit {

void SettingManager::Reflect(engine::TypeBuilder<SettingManager>& type) {
    type.Field("content", &SettingManager::content)
        .Field("bClose", &SettingManager::bClose)
        .Field("bCloseBlackBG", &SettingManager::bCloseBlackBG)
        .Field("bDataPrivacy", &SettingManager::bDataPrivacy)
        .Field("bSoundEffect", &SettingManager::bSoundEffect)
        .Field("bSoundMusic", &SettingManager::bSoundMusic)
        .Field("bVibration", &SettingManager::bVibration)
        .Field("panelBts", &SettingManager::panelBts)
        .Field("bLang", &SettingManager::bLang)
        .Field("tVersion", &SettingManager::tVersion)
        .Field("bVersion", &SettingManager::bVersion);
}

static void SetVisible(const engine::Ref<engine::Button>& button, bool visible) {
    if (button) button->gameObject().SetActive(visible);
}

static bool IsVisible(const engine::Ref<engine::Button>& button) {
    return button && button->gameObject().activeSelf();
}

void SettingManager::Awake() {
    EnterSlot<SettingManager>(*this);
    if (content) content->SetActive(false);
    const VNConfig* config = frameworkConfig();
    // A missing configuration counts as everything disabled, so these buttons are hidden.
    SetVisible(bSoundEffect, config && config->SoundEffect);
    SetVisible(bSoundMusic, config && config->SoundMusic);
    SetVisible(bVibration, config && config->Vibration);
    // Hidden until Start can count the languages, since the tables are filled in
    // I18nResourcesManager::Awake.
    SetVisible(bLang, false);
    if (tVersion) {
        platform::Services* services = platform::Services::Current();
        std::string line = "v" + (services ? services->device().version() : std::string()) + "  sdk" + VNConfig::VERSION;
        ABTestingManager* ab = FindManager<ABTestingManager>();
        std::string sample = ab ? ab->GetPlayerSample() : "";
        // The player sample is added only when there is one: version 1.4, sdk 2.0 and sample B
        // give "v1.4  sdk2.0 (B)", and without a sample the line ends after the sdk version.
        if (!sample.empty()) line += " (" + sample + ")";
        tVersion->text = line;
    }
    if (bVersion) bVersion->onClick.Add([this] { PressVersion(); }, this);
}

void SettingManager::PressVersion() {
    const double now = engine::Time::time();
    // The gap between two presses must be strictly shorter than the limit. Presses at 10.0 and
    // 10.2 seconds, for example, compare 0.2 with it.
    if (now - _versionLastClick < VERSION_DOUBLE_PRESS)
        if (platform::Services* services = platform::Services::Current()) services->ads().ShowMediationDebugger();
    // Updated on every press, including one that opened the debugger, so a quick third press
    // counts as a double press with the second.
    _versionLastClick = now;
}

void SettingManager::ShowLanguageFlag() {
    I18nManager* localization = FindManager<I18nManager>();
    if (!bLang || !localization) return;
    if (auto* picture = bLang->gameObject().GetComponent<engine::Image>())
        picture->sprite = localization->GetCurrentStrite();
}

void SettingManager::Start() {
    I18nManager* localization = FindManager<I18nManager>();
    // With a single language there is nothing to switch to, so the button stays hidden as Awake
    // left it.
    if (localization && localization->i18NResourcesManager && localization->i18NResourcesManager->i18ns.size() > 1) {
        SetVisible(bLang, true);
        ShowLanguageFlag();
        bLang->onClick.Add([this, localization] {
            localization->NextLanguages();
            // Must follow NextLanguages, because the flag is looked up from the language it has
            // just stored.
            ShowLanguageFlag();
        }, this);
    }
    // Comes after the language button is settled; tested earlier, a panel whose only visible
    // button is bLang would be hidden.
    if (panelBts)
        panelBts->SetActive(IsVisible(bSoundEffect) || IsVisible(bSoundMusic) || IsVisible(bVibration) || IsVisible(bLang));
    if (bClose) bClose->onClick.Add([this] { Hide(); }, this);
    if (bCloseBlackBG) bCloseBlackBG->onClick.Add([this] { Hide(); }, this);
    if (bDataPrivacy) bDataPrivacy->onClick.Add([this] {
        if (PrivacyDisplay* privacy = FindManager<PrivacyDisplay>()) privacy->DisplayGDPR();
    }, this);
    // Looks the store up at each press instead of capturing a pointer, so the handlers do not
    // depend on it existing when Start runs.
    auto data = [this] { return FindManager<VNDataManager>(); };
    if (bSoundEffect) bSoundEffect->onClick.Add([this, data] {
        if (VNDataManager* store = data()) store->ToggleSoundEffect();
        UpdateIHM();
    }, this);
    if (bSoundMusic) bSoundMusic->onClick.Add([this, data] {
        if (VNDataManager* store = data()) store->ToggleSoundMusic();
        // The toggle comes first, so the new setting is already stored when the sound manager
        // decides whether music should play.
        if (SoundManager* sound = FindManager<SoundManager>()) sound->CheckStartStopMusic();
        UpdateIHM();
    }, this);
    if (bVibration) bVibration->onClick.Add([this, data] {
        if (VNDataManager* store = data()) store->ToggleVibration();
        // Requested after the toggle in both directions, so the haptics manager is called with the
        // new setting already in the store.
        if (VibrationManager* haptics = FindManager<VibrationManager>()) haptics->LightImpact(0.03f, "");
        UpdateIHM();
    }, this);
    // Draws the stored states once, before any press.
    UpdateIHM();
}

void SettingManager::UpdateIHM() {
    const VNConfig* configured = frameworkConfig();
    const VNDataManager* stored = FindManager<VNDataManager>();
    // Both are needed: the configuration says which buttons to draw and the store says how.
    // Without either one, the buttons keep their current look.
    if (!configured || !stored) return;
    const VNConfig& config = *configured;
    const VNDataManager& store = *stored;
    auto tint = [](const engine::Ref<engine::Button>& button, bool on) {
        if (!button) return;
        if (auto* picture = button->gameObject().GetComponent<engine::Image>()) picture->color = on ? COLOR_ON : COLOR_OFF;
        // White against grey alone does not read at a glance: the switch's track lights up and
        // its knob slides to the on side.
        engine::Transform* track = button->transform().Find("Switch");
        // The "Switch" child is optional: a button without it still shows its state through the
        // tint of its own image.
        if (!track) return;
        if (auto* lit = track->gameObject().GetComponent<engine::Image>()) lit->color = on ? SWITCH_ON : SWITCH_OFF;
        if (engine::Transform* knob = track->Find("Knob"))
            if (auto* rect = knob->gameObject().GetComponent<engine::RectTransform>()) engine::Toggle::PlaceKnob(*rect, on);
    };
    // A feature disabled in the configuration is skipped, as its button was hidden in Awake.
    if (config.SoundEffect) tint(bSoundEffect, store.GetSoundEffect());
    if (config.SoundMusic) tint(bSoundMusic, store.GetSoundMusic());
    if (config.Vibration) tint(bVibration, store.GetVibration());
}

// Only reveals the panel; the buttons appear as the last UpdateIHM drew them.
void SettingManager::Show() {
    if (content) content->SetActive(true);
}

void SettingManager::Hide() {
    if (content) content->SetActive(false);
}

}  // namespace Varnel::Pubkit
