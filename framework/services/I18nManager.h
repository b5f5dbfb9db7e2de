#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/core/BaseManager.h"

namespace engine {
class Picture;
using Sprite = Picture;
}

namespace Varnel::Pubkit {

class I18nElement;
class I18nResourcesManager;

/// The player's language: chosen from the system language on the first run and stored, switched
/// by the settings panel, and used for every lookup and every registered text element.
class I18nManager : public BaseManager {
    ENGINE_REFLECT(I18nManager, BaseManager)

    static inline const std::string DEFAULT_LANGUAGE = "EN";

    engine::Ref<I18nResourcesManager> i18NResourcesManager;
    /// Raised after each switch by NextLanguages, and after the first-run choice.
    engine::Event<> onChange;

    void Awake() override;
    void Start() override;

    /// `key` in the stored language, or `key` itself when it has no translation.
    std::string GetString(const std::string& key) const;
    /// The stored language when a table exists for it, else "EN".
    std::string GetLanguage() const;
    /// The flag of GetLanguage().
    std::shared_ptr<engine::Sprite> GetCurrentStrite() const;
    /// Stores `code`; registered elements keep their text until the next switch.
    void SetLanguage(const std::string& code);
    /// Switches to the next available language (wrapping) and rewrites every registered element.
    void NextLanguages();
    /// The first-run choice from the system language, rewriting every registered element; nothing
    /// when a language is stored.
    void InitLanguage();
    /// The language code for a system language name ("French" → "FR"); "EN" for any other.
    static std::string CodeOfSystemLanguage(const std::string& systemLanguage);

    void AddElement(I18nElement* element);
    void DelElement(I18nElement* element);
    size_t elementCount() const { return _elements.size(); }

private:
    std::string StoredLanguage() const;
    /// Rewrites every registered element in the stored language, then raises onChange.
    void Refresh();
    std::vector<engine::Ref<I18nElement>> _elements;
};

}  // namespace Varnel::Pubkit
