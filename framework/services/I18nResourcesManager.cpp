#include "framework/services/I18nResourcesManager.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "framework/core/VNDataManager.h"
#include "framework/core/VNManager.h"

namespace Varnel::Pubkit {

void I18nResourcesManager::Reflect(engine::TypeBuilder<I18nResourcesManager>&) {}

void I18nResourcesManager::Awake() {
    AResourcesManager::Awake();
    Load();
}

bool I18nResourcesManager::ParseTable(const std::string& file, const std::string& text, I18nTable& table) {
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        engine::ContentError(file, "", json.is_discarded() ? "is not valid JSON" : "must be a JSON object of texts");
        return false;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!it.value().is_string()) {
            engine::ContentError(file, "/" + it.key(), "expected a string, got " + std::string(it.value().type_name()));
            continue;
        }
        table[it.key()] = it.value().get<std::string>();
    }
    return true;
}

void I18nResourcesManager::Load() {
    for (const std::string& path : engine::Resources::List<engine::TextAsset>(FOLDER)) {
        const std::string code = path.substr(path.find_last_of('/') + 1);
        auto asset = engine::Resources::Load<engine::TextAsset>(path);
        I18nTable table;
        if (!asset || !ParseTable(path + ".json", asset->text(), table)) continue;  // its texts show their keys
        if (auto base = engine::Resources::Load<engine::TextAsset>(BASE_FOLDER + code)) {
            I18nTable baseTable;
            ParseTable(BASE_FOLDER + code + ".json", base->text(), baseTable);
            for (auto& [key, text] : baseTable) table.emplace(key, text);  // the game's own texts win
        }
        i18ns[code] = std::move(table);
    }
    DebugLog("[" + FOLDER + "] : " + std::to_string(i18ns.size()) + " languages load !");
    ReportMissingKeys();
}

// A key that one language has and another lacks would show untranslated in the latter: say so
// once at load, naming the file, rather than only at each lookup.
void I18nResourcesManager::ReportMissingKeys() const {
    std::map<std::string, std::string> owner;  // key → first language that has it
    for (const auto& [code, table] : i18ns)
        for (const auto& entry : table) owner.emplace(entry.first, code);
    for (const auto& [code, table] : i18ns) {
        if (table.empty()) continue;
        for (const auto& [key, from] : owner)
            if (!table.count(key))
                engine::ContentError(FOLDER + "/" + code + ".json", "",
                                     "has no translation for \"" + key + "\" (" + FOLDER + "/" + from + ".json has one)");
    }
}

const I18nTable* I18nResourcesManager::GetStrings(const std::string& code) const {
    auto it = i18ns.find(code);
    return it == i18ns.end() ? nullptr : &it->second;
}

std::string I18nResourcesManager::GetString(const std::string& key, const std::string& code) const {
    const I18nTable* table = GetStrings(code);
    if (!table) return key;
    auto it = table->find(key);
    if (it != table->end()) return it->second;
    if (!table->empty()) {
        VNManager* framework = vnManager();
        std::string stored = framework && framework->dataManager ? framework->dataManager->GetLanguage() : code;
        engine::Log::Error("[VNManager.i18nManager] Couldn't find the " + stored + " translation for \"" + key + "\"");
    }
    return key;
}

std::shared_ptr<engine::Sprite> I18nResourcesManager::GetSprite(const std::string& code) const {
    return engine::Resources::Load<engine::Sprite>(SPRITE_FOLDER + code);
}

void I18nResourcesManager::RegisterContentChecks() {
    auto check = [](const std::string& path, const std::filesystem::path& file) {
        auto asset = engine::Resources::Load<engine::TextAsset>(path);
        I18nTable table;
        if (asset) ParseTable(path + file.extension().string(), asset->text(), table);
    };
    engine::ContentValidator::Register(FOLDER + "/", check);
    engine::ContentValidator::Register(BASE_FOLDER, check);
}

}  // namespace Varnel::Pubkit
