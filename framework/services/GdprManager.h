#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/core/BaseManager.h"

namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine

namespace Varnel::Pubkit {

/// The privacy-consent screen: accept every data use at step 1 or 2, or set analytics and
/// personalised-ads consent one by one at step 3; every data partner's privacy policy is a
/// button away. The choices go to the framework's data store; the caller's action runs once the
/// screen closes with a choice.
class GdprManager : public BaseManager {
    ENGINE_REFLECT(GdprManager, BaseManager)

    /// One data partner: its button's label, its privacy-policy address, and whether it is listed.
    struct Privacy {
        std::string label;
        std::string link;
        bool display = true;
        Privacy(std::string lab, std::string lin, bool display)
            : label(std::move(lab)), link(std::move(lin)), display(display) {}
    };

    /// The label of the engine maker's ad network row.
    static inline const std::string ENGINE_ADS_LABEL = "Engine Ads";
    /// Stands in the screen's texts for the product name.
    static inline const std::string GAME_PLACEHOLDER = "[GAME]";

    const std::vector<Privacy> privacies;

    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::Button> pfBPrivacy;
    engine::Ref<engine::GameObject> gridPrivacies;
    engine::Ref<engine::GameObject> step1, step2, step3;
    engine::Ref<engine::Button> bS1Accept, bS1No;
    engine::Ref<engine::Button> bS2Accept, bS2Next;
    engine::Ref<engine::Button> bS3Accept, bS3Back;
    engine::Ref<engine::Toggle> togAnalytics, togAds;
    std::vector<engine::Ref<engine::Text>> texts;

    GdprManager();

    void Awake() override;
    void Start() override;

    /// Shows step 1 with the toggles set from the stored consents; `action` runs once it closes.
    void Show(std::function<void()> action);
    void ShowStep(const engine::Ref<engine::GameObject>& step);
    void ShowStep2() { ShowStep(step2); }
    void ShowStep3() { ShowStep(step3); }
    void HideAllSteps();
    /// Accept all: both consents given, the screen closes.
    void Accept();
    /// One button per listed partner under gridPrivacies, opening its privacy policy.
    void InitPrivacies();

    bool isShown() const { return canvas && canvas->activeSelf(); }

private:
    void Close();
    void ReplaceProductName();
    void WireButtons();

    std::function<void()> _action;
};

}  // namespace Varnel::Pubkit
