/*
 * Treats the authored text of a Text or RichText as a lookup key and overwrites what the component
 * shows with the translation. Awake saves the key before UpdateText first replaces it, then
 * registers with I18nManager, whose Refresh calls UpdateText again after a language switch.
 * OnDestroyNotQuitting undoes that registration.
 */
#include "framework/services/I18nElement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "framework/services/I18nManager.h"

namespace Varnel::Pubkit {

void I18nElement::Reflect(engine::TypeBuilder<I18nElement>& type) {
    // Without a text to translate the element does nothing in play: say so where it is authored.
    type.Check([](const I18nElement& element, std::vector<engine::ContentProblem>& problems) {
        if (!element.GetComponent<engine::Text>() && !element.GetComponent<engine::RichText>())
            problems.push_back({"", "an I18nElement needs a Text or a RichText on its object"});
    });
}

void I18nElement::Awake() {
    if (auto* text = gameObject().GetComponent<engine::Text>()) {
        _text = text;
        _key = text->text;
    } else if (auto* rich = gameObject().GetComponent<engine::RichText>()) {
        _richText = rich;
        _key = rich->text;
        usingRichText = true;
    } else {
        engine::Log::Error("Text component not found for translation");
        return;
    }
    // Runs before the manager lookup, so the text is written even without an I18nManager; the key
    // is then written back unchanged.
    UpdateText();
    if (I18nManager* localization = FindManager<I18nManager>()) {
        localization->AddElement(this);
        _registered = true;
    }
}

void I18nElement::OnDestroyNotQuitting() {
    // An element that found no component or no manager in Awake was not added to the list, so
    // there is nothing to remove.
    if (!_registered) return;
    if (I18nManager* localization = FindManager<I18nManager>()) localization->DelElement(this);
}

void I18nElement::UpdateText() {
    I18nManager* localization = FindManager<I18nManager>();
    std::string text = localization ? localization->GetString(_key) : _key;
    if (usingRichText) {
        if (_richText) _richText->text = text;
    } else if (_text) {
        _text->text = text;
    }
}

}  // namespace Varnel::Pubkit
