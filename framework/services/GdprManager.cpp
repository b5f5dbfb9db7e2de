/*
 * Runs the consent screen: three steps on one canvas, a grid of privacy links and a callback for
 * when the player is done. Awake builds the links, hides everything and wires the buttons; Show
 * then loads the stored consents into the toggles and opens the first step. From there the player
 * either accepts everything or goes on to the third step, whose toggles set analytics and ads
 * separately. Both ways save to VNDataManager and end in Close, which hides the screen and runs
 * the callback once.
 */
#include "framework/services/GdprManager.h"

#include "engine/content/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/core/VNDataManager.h"
#include "framework/services/I18nManager.h"
#include "framework/services/PrivacyDisplay.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit {

void GdprManager::Reflect(engine::TypeBuilder<GdprManager>& type) {
    type.Field("canvas", &GdprManager::canvas)
        .Field("pfBPrivacy", &GdprManager::pfBPrivacy)
        .Field("gridPrivacies", &GdprManager::gridPrivacies)
        .Field("step1", &GdprManager::step1)
        .Field("step2", &GdprManager::step2)
        .Field("step3", &GdprManager::step3)
        .Field("bS1Accept", &GdprManager::bS1Accept)
        .Field("bS1No", &GdprManager::bS1No)
        .Field("bS2Accept", &GdprManager::bS2Accept)
        .Field("bS2Next", &GdprManager::bS2Next)
        .Field("bS3Accept", &GdprManager::bS3Accept)
        .Field("bS3Back", &GdprManager::bS3Back)
        .Field("togAnalytics", &GdprManager::togAnalytics)
        .Field("togAds", &GdprManager::togAds)
        .Field("texts", &GdprManager::texts);
}

// The order here is the order of the buttons in the grid. The last value of an entry decides
// whether it gets one: InitPrivacies passes over those with false, so an entry can stay listed
// without being shown.
GdprManager::GdprManager()
    : privacies{
          {"Varnel", PrivacyDisplay::DATA_PRIVACY_URL, true},
          {"AdColony", "https://www.adcolony.com/privacy-policy/", true},
          {"Amazon", "https://advertising.amazon.com/legal/privacy-notice", false},
          {"AppLovin", "https://www.applovin.com/privacy/", true},
          {"Facebook", "https://www.facebook.com/about/privacy/", true},
          {"Fyber", "https://www.fyber.com/privacy-policy/", true},
          {"Google", "https://policies.google.com/privacy", true},
          {"InMobi", "https://www.inmobi.com/privacy-policy/", true},
          {"IronSource", "https://www.is.com/privacy-policy/", true},
          {"Line", "https://line.me/en/terms/policy/", true},
          {"Mintegral", "https://www.mintegral.com/en/privacy/", true},
          {"MyTarget", "https://legal.my.com/us/mytarget/privacy/", true},
          {"ByteDance", "https://www.bytedance.com/en/privacy", true},
          {"Smaato", "https://www.smaato.com/privacy/", false},
          {"TapJoy", "https://www.tapjoy.com/legal/players/privacy-policy/", false},
          {"Tenjin", "https://www.tenjin.com/privacy/", true},
          {"TikTok", "https://www.tiktok.com/legal/privacy-policy", true},
          {ENGINE_ADS_LABEL, "https://www.varnel.games/engine-ads/privacy", true},
          {"Vungle", "https://vungle.com/privacy/", true},
      } {}

// The steps stay hidden until Show is called; waking up alone never opens the screen.
void GdprManager::Awake() {
    EnterSlot<GdprManager>(*this);
    InitPrivacies();
    HideAllSteps();
    WireButtons();
}

// The product name goes in once the screen's texts have translated themselves (at its first
// showing, when their objects wake) and again after each language switch, so that the
// translation keys keep the placeholder.
void GdprManager::Start() {
    if (I18nManager* localization = FindManager<I18nManager>())
        localization->onChange.Add([this] { ReplaceProductName(); }, this);
}

// Does nothing without the button template or the grid. It is meant to run once, from Awake: it
// does not clear the grid, so a second call would add each button again.
void GdprManager::InitPrivacies() {
    if (!pfBPrivacy || !gridPrivacies) return;
    // The grid's own layout places them, in the order of the list, so that all fit at any size.
    for (const Privacy& privacy : privacies) {
        if (!privacy.display) continue;
        engine::GameObject* copy = engine::Instantiate(pfBPrivacy->gameObject(), &gridPrivacies->transform());
        copy->setName("bPrivacy-" + privacy.label);
        // Set explicitly, so that the copy shows even when the template itself is kept inactive.
        copy->SetActive(true);
        if (auto* label = copy->GetComponentInChildren<engine::Text>(true)) label->text = privacy.label;
        // The click handler keeps its own copy of the address, because this local ends with each
        // pass of the loop while the button lives on.
        const std::string link = privacy.link;
        if (auto* button = copy->GetComponent<engine::Button>())
            button->onClick.Add([link] {
                // Looked up at the click, not when wiring, so the services need not exist yet when
                // the screen is built.
                if (platform::Services* services = platform::Services::Current()) services->browser().OpenURL(link);
            }, this);
    }
}

void GdprManager::ReplaceProductName() {
    const std::string product = platform::DeviceInfo::kProductName;
    for (const auto& text : texts) {
        // A text not yet shown has not translated itself: its key must keep the placeholder.
        if (!text || !text->gameObject().activeInHierarchy()) continue;
        // A reference, so the replacement changes the shown text in place. The search resumes
        // behind the inserted name: with the placeholder at 4 and a name of 6 characters it goes
        // on at 10. A name that itself contained the placeholder therefore could not make the loop
        // endless.
        std::string& value = text->text;
        for (size_t at = value.find(GAME_PLACEHOLDER); at != std::string::npos;
             at = value.find(GAME_PLACEHOLDER, at + product.size()))
            value.replace(at, GAME_PLACEHOLDER.size(), product);
    }
}

void GdprManager::WireButtons() {
    auto wire = [this](const engine::Ref<engine::Button>& button, std::function<void()> press) {
        if (button) button->onClick.Add(std::move(press), this);
    };
    wire(bS1Accept, [this] { Accept(); });
    // Declining in the first step saves nothing; it only leads on to the second.
    wire(bS1No, [this] { ShowStep(step2); });
    wire(bS2Accept, [this] { Accept(); });
    wire(bS2Next, [this] { ShowStep(step3); });
    wire(bS3Accept, [this] {
        if (VNDataManager* data = FindManager<VNDataManager>()) {
            // A toggle that is not assigned leaves its stored consent as it was. Nothing is saved
            // while the player flips the toggles, so going back to step 2 writes nothing.
            if (togAnalytics) data->SetGdprAnalytics(togAnalytics->isOn());
            if (togAds) data->SetGdprAds(togAds->isOn());
        }
        Close();
    });
    wire(bS3Back, [this] { ShowStep(step2); });
}

// Opens the screen at its first step and keeps `action` for Close. A second Show before the screen
// closes replaces the waiting action, and the earlier one never runs.
void GdprManager::Show(std::function<void()> action) {
    if (VNDataManager* data = FindManager<VNDataManager>()) {
        // Set without notification, since showing the stored consent is no choice by the player.
        // Both consents read as true until something has been stored.
        if (togAnalytics) togAnalytics->SetIsOnWithoutNotify(data->GetGdprAnalytics());
        if (togAds) togAds->SetIsOnWithoutNotify(data->GetGdprAds());
    }
    _action = std::move(action);
    ShowStep(step1);
}

void GdprManager::ShowStep(const engine::Ref<engine::GameObject>& step) {
    // All steps go off first, so at most one is visible, whichever step the player comes from.
    for (const auto* each : {&step1, &step2, &step3})
        if (*each) (*each)->SetActive(false);
    if (canvas) canvas->SetActive(true);
    if (step) step->SetActive(true);
    // Has to follow the activation: ReplaceProductName skips inactive texts, so called earlier it
    // would miss those of the step now opening. Texts already done hold no placeholder and stay
    // unchanged.
    ReplaceProductName();
}

void GdprManager::HideAllSteps() {
    if (canvas) canvas->SetActive(false);
    for (const auto* each : {&step1, &step2, &step3})
        if (*each) (*each)->SetActive(false);
}

// Shared by the first two steps, where agreeing covers both consents whatever the toggles show.
// Without a data store nothing is saved, but the screen still closes and the action runs.
void GdprManager::Accept() {
    if (VNDataManager* data = FindManager<VNDataManager>()) {
        data->SetGdprAnalytics(true);
        data->SetGdprAds(true);
    }
    Close();
}

void GdprManager::Close() {
    // Hiding comes before the action; the other way round, a screen reopened by the action would
    // be hidden again.
    HideAllSteps();
    // The action may open the screen again; it must not be the one that runs then.
    std::function<void()> action = std::move(_action);
    // A moved-from std::function is not guaranteed to be empty, so it is cleared by hand. If the
    // action calls Show, the new action lands in `_action` while the local one finishes, and it
    // waits for the next Close.
    _action = nullptr;
    if (action) action();
}

}  // namespace Varnel::Pubkit
