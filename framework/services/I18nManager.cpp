/*
 * Connects the language code held by VNDataManager, the tables of I18nResourcesManager and the
 * registered I18nElement objects. The code itself is not cached here: each lookup reads it again
 * from the data store, so a stored change affects the next GetString at once. Texts already on
 * screen change only through Refresh, which NextLanguages and InitLanguage call after storing the
 * new code.
 */
#include "framework/services/I18nManager.h"

#include <algorithm>
#include <map>

#include "engine/ui/Sprite.h"
#include "framework/core/VNDataManager.h"
#include "framework/services/I18nElement.h"
#include "framework/services/I18nResourcesManager.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit {

void I18nManager::Reflect(engine::TypeBuilder<I18nManager>& type) {
    type.Field("i18NResourcesManager", &I18nManager::i18NResourcesManager);
}

void I18nManager::Awake() {
    EnterSlot<I18nManager>(*this);
}

void I18nManager::Start() { InitLanguage(); }

std::string I18nManager::StoredLanguage() const {
    VNDataManager* data = FindManager<VNDataManager>();
    return data ? data->GetLanguage() : DEFAULT_LANGUAGE;
}

std::string I18nManager::GetString(const std::string& key) const {
    if (!i18NResourcesManager) return key;
    std::string text = i18NResourcesManager->GetString(key, StoredLanguage());
    // A translation that is present but empty counts as missing, so a blank entry shows its key
    // instead of nothing.
    return text.empty() ? key : text;
}

std::string I18nManager::GetLanguage() const {
    std::string stored = StoredLanguage();
    // The default comes back even when no table exists for it, so callers must not assume that the
    // result is a key of i18ns.
    return i18NResourcesManager && i18NResourcesManager->GetStrings(stored) ? stored : DEFAULT_LANGUAGE;
}

std::shared_ptr<engine::Sprite> I18nManager::GetCurrentStrite() const {
    // Goes through GetLanguage, not the raw stored code, so a stored language without a table
    // shows the default's flag.
    return i18NResourcesManager ? i18NResourcesManager->GetSprite(GetLanguage()) : nullptr;
}

// The code is stored as given, without a check that a table exists for it; GetLanguage makes that
// check when reading.
void I18nManager::SetLanguage(const std::string& code) {
    if (VNDataManager* data = FindManager<VNDataManager>()) data->SetLanguage(code);
}

void I18nManager::NextLanguages() {
    if (!i18NResourcesManager || i18NResourcesManager->i18ns.empty()) return;
    std::vector<std::string> codes;
    // i18ns is a sorted map, so the cycle follows the order of the codes and stays the same
    // between runs.
    for (const auto& entry : i18NResourcesManager->i18ns) codes.push_back(entry.first);
    auto at = std::find(codes.begin(), codes.end(), GetLanguage());
    // With DE, EN and FR loaded, FR has index 2 and (2 + 1) % 3 = 0 wraps to DE. A language that
    // is not in the list gives -1, and -1 + 1 = 0 picks the first code.
    long index = at == codes.end() ? -1 : static_cast<long>(at - codes.begin());
    SetLanguage(codes[static_cast<size_t>(index + 1) % codes.size()]);
    Refresh();
}

void I18nManager::Refresh() {
    // An element may be destroyed by the text change of another; walk a copy.
    std::vector<engine::Ref<I18nElement>> elements = _elements;
    // A DelElement call made during the walk erases from _elements, which leaves this copy and its
    // iterators valid.
    for (const auto& element : elements)
        if (element) element->UpdateText();
    // Raised last, so listeners run once the registered texts are already in the new language.
    onChange.Invoke();
}

std::string I18nManager::CodeOfSystemLanguage(const std::string& systemLanguage) {
    // Some languages deliberately share another's code: Catalan and Basque give ES, Belarusian and
    // Ukrainian give RU. Names must match exactly, including case, which is why several spellings
    // of one language are listed.
    static const std::map<std::string, std::string> codes = {
        {"Afrikaans", "AF"}, {"Arabic", "AR"}, {"Basque", "ES"}, {"Belarusian", "RU"}, {"Bulgarian", "BG"},
        {"Catalan", "ES"}, {"Chinese", "ZH"}, {"Czech", "CS"}, {"Danish", "DA"}, {"Dutch", "NL"},
        {"English", "EN"}, {"Estonian", "ET"}, {"Faroese", "FO"}, {"Finnish", "FI"}, {"French", "FR"},
        {"German", "DE"}, {"Greek", "EL"}, {"Hebrew", "IW"}, {"Hungarian", "HU"}, {"Icelandic", "IS"},
        {"Indonesian", "IN"}, {"Italian", "IT"}, {"Japanese", "JA"}, {"Korean", "KO"}, {"Latvian", "LV"},
        {"Lithuanian", "LT"}, {"Norwegian", "NO"}, {"Polish", "PL"}, {"Portuguese", "PT"}, {"Romanian", "RO"},
        {"Russian", "RU"}, {"SerboCroatian", "SH"}, {"Serbo-Croatian", "SH"}, {"Slovak", "SK"},
        {"Slovenian", "SL"}, {"Spanish", "ES"}, {"Swedish", "SV"}, {"Thai", "TH"}, {"Turkish", "TR"},
        {"Ukrainian", "RU"}, {"Vietnamese", "VI"}, {"ChineseSimplified", "ZH"}, {"ChineseTraditional", "ZH"},
        {"Chinese (simplified)", "ZH"}, {"Chinese (traditional)", "ZH"},
    };
    auto it = codes.find(systemLanguage);
    return it == codes.end() ? DEFAULT_LANGUAGE : it->second;
}

void I18nManager::InitLanguage() {
    VNDataManager* data = FindManager<VNDataManager>();
    // A language already stored is kept, so a player's choice survives later launches even if the
    // system language changes.
    if (!data || data->HasLanguage()) return;
    platform::Services* services = platform::Services::Current();
    SetLanguage(CodeOfSystemLanguage(services ? services->device().systemLanguage() : ""));
    // The texts already made (the scene's menus) translated themselves with the default: without
    // this a first launch mixed languages until the next switch or the next launch.
    Refresh();
}

void I18nManager::AddElement(I18nElement* element) { _elements.emplace_back(element); }

// Removes the first match only, which is enough because an element adds itself once, in Awake. An
// unknown element is ignored.
void I18nManager::DelElement(I18nElement* element) {
    auto it = std::find_if(_elements.begin(), _elements.end(),
                           [element](const engine::Ref<I18nElement>& held) { return held.get() == element; });
    if (it != _elements.end()) _elements.erase(it);
}

}  // namespace Varnel::Pubkit
